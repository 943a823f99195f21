// The boundary for errors between Qt and our commands.
//
// Qt's signal delivery and its event handlers are not exception-safe: an exception must
// never unwind through them. Every command connected to a widget runs through Guarded()
// (or RunGuarded() inside an overridden Qt handler), which shows any error in the error box
// of the dialogs service and returns normally.
//
// A control that is given its dialogs service after it is made (the data-aware controls)
// passes a pointer instead: it is read at each call, and while it is null the error is
// logged rather than shown.
#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/dialogs.h"

namespace lodgera::ui {

// Shows the error box (error icon, the error's message, OK) for an error a command raised.
void ReportError(platform::IDialogs& dialogs, const std::exception& e) noexcept;
// The same for an error that is not a std::exception.
void ReportUnknownError(platform::IDialogs& dialogs) noexcept;
// As above; with no service the error is logged.
void ReportError(platform::IDialogs* dialogs, const std::exception& e) noexcept;
void ReportUnknownError(platform::IDialogs* dialogs) noexcept;

// A dialogs service, or a pointer to one that may be null.
template <class D>
concept DialogsOrPointer =
    std::is_base_of_v<platform::IDialogs, D> || std::is_same_v<std::remove_const_t<D>, platform::IDialogs*>;

// Runs f; an error it raises is reported, never passed on. True when f ran to its end.
template <DialogsOrPointer Dialogs, class F>
bool RunGuarded(Dialogs& dialogs, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        ReportError(dialogs, e);
    } catch (...) {
        ReportUnknownError(dialogs);
    }
    return false;
}

namespace detail {

// Calls handler with the signal's arguments when it takes them, else without.
template <class F, class... Args>
void CallSlot(const F& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const F&, Args...>) std::invoke(handler, std::forward<Args>(args)...);
    else std::invoke(handler);
}

template <class Obj, class Member, class... Args>
void CallMember(Obj* obj, Member member, Args&&... args) {
    if constexpr (std::is_invocable_v<Member, Obj*, Args...>) std::invoke(member, obj, std::forward<Args>(args)...);
    else std::invoke(member, obj);
}

}  // namespace detail

// A slot for connect(): calls handler (a callable, or a member function of obj) through
// RunGuarded. The signal's arguments are passed when the handler takes them, dropped when
// it takes none:
//   connect(button, &QPushButton::clicked, this, Guarded(dialogs_, this, &TForm::ButtonClick));
// `dialogs` (a service, or a pointer member that may still be null) must outlive the
// connection: give the connection a context object that owns it (`this`).
template <DialogsOrPointer Dialogs, class F>
auto Guarded(Dialogs& dialogs, F handler) {
    return [&dialogs, handler = std::move(handler)](auto&&... args) {
        RunGuarded(dialogs, [&] { detail::CallSlot(handler, args...); });
    };
}

template <DialogsOrPointer Dialogs, class Obj, class Member>
    requires std::is_member_function_pointer_v<Member>
auto Guarded(Dialogs& dialogs, Obj* obj, Member member) {
    return [&dialogs, obj, member](auto&&... args) {
        RunGuarded(dialogs, [&] { detail::CallMember(obj, member, args...); });
    };
}

}  // namespace lodgera::ui
