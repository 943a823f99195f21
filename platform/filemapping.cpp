#include "platform/filemapping.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <sys/stat.h>

namespace lodgera::platform {

namespace {

// The copy under way on this thread, if any: where to jump and which addresses are its.
thread_local sigjmp_buf* volatile tJump = nullptr;
thread_local const char* volatile tBegin = nullptr;
thread_local const char* volatile tEnd = nullptr;

struct sigaction gPrevious {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    const char* at = static_cast<const char*>(info->si_addr);
    if (tJump && at >= tBegin && at < tEnd) siglongjmp(*tJump, 1);
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) gPrevious.sa_sigaction(signal, info, context);
        return;
    }
    if (gPrevious.sa_handler == SIG_IGN) return;
    if (gPrevious.sa_handler == SIG_DFL) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    gPrevious.sa_handler(signal);
}

bool InstallGuard() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        // SA_NODEFER: the signal stays unblocked in the handler, so that jumping out of
        // it leaves the signal mask as it was without saving it at every copy.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        installed = sigaction(SIGBUS, &action, &gPrevious) == 0;
    });
    return installed;
}

// Copies from the mapping [begin, end); false when a page of it is no longer in the file.
bool GuardedCopy(void* dest, const char* from, std::size_t count, const char* begin, const char* end) {
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) {
        tJump = nullptr;
        return false;
    }
    tBegin = begin;
    tEnd = end;
    tJump = &jump;
    // The handler reads these on this thread: the stores must stand before the copy and
    // the clearing after it, which the compiler would otherwise see no reason for.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(dest, from, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tJump = nullptr;
    return true;
}

}  // namespace

bool TReadMapping::Map() {
    Reset();
    if (failed_) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size <= 0) return false;
    if (!InstallGuard()) {
        failed_ = true;
        return false;
    }
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
        failed_ = true;  // a write-only handle, or a file that cannot be mapped
        return false;
    }
    base_ = static_cast<char*>(p);
    length_ = static_cast<std::size_t>(st.st_size);
    return true;
}

void TReadMapping::Reset() {
    if (base_) ::munmap(base_, length_);
    base_ = nullptr;
    length_ = 0;
}

bool TReadMapping::Read(std::uint64_t offset, void* dest, std::size_t count) {
    if (count == 0) return true;
    if (offset > length_ || count > length_ - offset) {
        // Beyond the mapped length: map again when the file has grown since.
        if (failed_ || !Map() || offset > length_ || count > length_ - offset) return false;
    }
    if (GuardedCopy(dest, base_ + offset, count, base_, base_ + length_)) return true;
    Reset();  // the file was cut: map it again at the next read beyond
    return false;
}

}  // namespace lodgera::platform
