// The boundary for errors between Qt and our commands.
//
// Qt's signal delivery and its event handlers are not exception-safe: an exception must
// never unwind through them. Every command connected to a widget runs through Guarded()
// (or RunGuarded() inside an overridden Qt handler), which shows any error in the error box
// of the dialogs service and returns normally.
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

// Runs f; an error it raises is reported, never passed on. True when f ran to its end.
template <class F>
bool RunGuarded(platform::IDialogs& dialogs, F&& f) noexcept {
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

// A slot for connect(): calls handler (a callable, or a member function of obj) through
// RunGuarded. The signal's arguments are passed when the handler takes them, dropped when
// it takes none:
//   connect(button, &QPushButton::clicked, this, Guarded(dialogs_, this, &TForm::ButtonClick));
template <class F>
auto Guarded(platform::IDialogs& dialogs, F handler) {
    return [&dialogs, handler = std::move(handler)](auto&&... args) {
        RunGuarded(dialogs, [&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>) std::invoke(handler, args...);
            else std::invoke(handler);
        });
    };
}

template <class Obj, class Member>
    requires std::is_member_function_pointer_v<Member>
auto Guarded(platform::IDialogs& dialogs, Obj* obj, Member member) {
    return [&dialogs, obj, member](auto&&... args) {
        RunGuarded(dialogs, [&] {
            if constexpr (std::is_invocable_v<Member, Obj*, decltype(args)...>) std::invoke(member, obj, args...);
            else std::invoke(member, obj);
        });
    };
}

}  // namespace lodgera::ui
