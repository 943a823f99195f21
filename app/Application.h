// The application object: Qt's application with the behaviour the windows rely on.
//
// - Commands report their own errors (platform/qt/guarded.h). An error that still
//   escapes a handler into Qt's event delivery is logged and shown in the default error
//   box (the dialogs service, error icon, the exception's message in Slovak,
//   TranslatedMessage): a last resort only.
// - Hints (tool tips) stay up for HintHidePause milliseconds.
// - Terminate() marks the application as terminating before it closes its windows, so
//   that the main window does not ask for confirmation.
#pragma once

#include <QApplication>

#include "platform/dialogs.h"

namespace lodgera::ui {

class TApplication final : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void SetDialogs(platform::IDialogs* dialogs) { dialogs_ = dialogs; }

    int HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(int ms) { hintHidePause_ = ms; }

    bool Terminated() const { return terminated_; }
    void Terminate();

    // Shows the default error box for an exception that no handler caught.
    void ShowException(const std::exception& e);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::IDialogs* dialogs_ = nullptr;
    int hintHidePause_ = 2500;
    bool terminated_ = false;
};

// The running application object; nullptr before it exists.
TApplication* App();

}  // namespace lodgera::ui
