// The file dialogs service: choosing a file to open or to save, or a folder.
//
// Windows receive an IFileDialogs by injection; the program uses the Qt implementation
// (platform/qt), tests a TFakeFileDialogs that records every question and answers from a
// script.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lodgera::platform {

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // filter: "Description (*.ext)"; nullopt when cancelled.
    virtual std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter) = 0;
    virtual std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter) = 0;
    // An existing folder, the dialog starting in `initial` (empty: the system's choice).
    virtual std::optional<std::string> ExistingFolder(const std::string& caption, const std::string& initial) = 0;
};

class TFakeFileDialogs final : public IFileDialogs {
public:
    struct TCall {
        bool Save;
        std::string Caption, Filter;  // Filter: the initial folder of a folder dialog
        bool Folder = false;
    };
    // Replies are consumed in order; with none queued a dialog is cancelled.
    void QueueFileName(std::optional<std::string> name) { names_.push_back(std::move(name)); }
    const std::vector<TCall>& Calls() const { return calls_; }

    std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter) override {
        return Answer({false, caption, filter});
    }
    std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter) override {
        return Answer({true, caption, filter});
    }
    std::optional<std::string> ExistingFolder(const std::string& caption, const std::string& initial) override {
        return Answer({false, caption, initial, true});
    }

private:
    std::optional<std::string> Answer(TCall call) {
        calls_.push_back(std::move(call));
        if (names_.empty()) return std::nullopt;
        auto name = std::move(names_.front());
        names_.pop_front();
        return name;
    }
    std::vector<TCall> calls_;
    std::deque<std::optional<std::string>> names_;
};

}  // namespace lodgera::platform
