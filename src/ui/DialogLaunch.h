// The two ways a command opens its modal dialog: logged and unlogged.
#pragma once

#include "common/Common.h"
#include "common/ErrorTexts.h"
#include "common/Exceptions.h"
#include "ui/TApplication.h"

#include <QDialog>

#include <exception>
#include <memory>
#include <string>

namespace DialogLaunch {

// Shows the exception with the standard box; "." appended where a sentence lacks one.
inline void ShowException(const std::exception& failure) noexcept
{
    if (TApplication* application = TApplication::instance()) {
        application->showException(failure);
    }
}

// Blocks only the window the dialog belongs to, so the help window opened from the dialog
// can still be read, scrolled and closed.
inline void KeepHelpUsable(QDialog& dialog)
{
    if (dialog.parentWidget() != nullptr && dialog.windowModality() == Qt::NonModal) {
        dialog.setWindowModality(Qt::WindowModal);
    }
}

inline void ReportLogged(LogFiles& logs, const std::string& name,
                         const std::exception& failure) noexcept
{
    ShowException(failure);
    try {
        logs.ErrorLog(DialogFailureLogEntry(name, failure.what()));
    } catch (...) {
    }
}

// Creates the dialog, shows it modally and destroys it; a failure in creating or in
// showing is shown and written to the error log under the dialog's name. afterClose
// receives the dialog's result once the dialog is gone.
template <typename Create, typename AfterClose>
void Logged(LogFiles& logs, const std::string& name, Create create, AfterClose afterClose) noexcept
{
    std::unique_ptr<QDialog> slot;
    try {
        slot = create();
    } catch (const std::exception& failure) {
        ReportLogged(logs, name, failure);
    } catch (...) {
        ReportLogged(logs, name, Exception(UnknownFailureText));
    }
    if (!slot) {
        return;
    }
    try {
        KeepHelpUsable(*slot);
        const int result = slot->exec();
        slot.reset();
        afterClose(result);
    } catch (const std::exception& failure) {
        ReportLogged(logs, name, failure);
    } catch (...) {
        ReportLogged(logs, name, Exception(UnknownFailureText));
    }
}

template <typename Create>
void Logged(LogFiles& logs, const std::string& name, Create create) noexcept
{
    Logged(logs, name, create, [](int) {});
}

// Runs one step of a command that shows a dialog; its failures are shown, not logged, and
// a silent abort ends it without a box.
template <typename Step> void ShowingFailures(Step step) noexcept
{
    try {
        step();
    } catch (const EAbort&) {
    } catch (const std::exception& failure) {
        ShowException(failure);
    } catch (...) {
        ShowException(Exception(UnknownFailureText));
    }
}

// Fills and shows an already created dialog in one guarded step; failures are shown,
// not logged. Creation lies outside, so its failure reaches the exception event.
template <typename Fill> void Unlogged(std::unique_ptr<QDialog> dialog, Fill fill) noexcept
{
    ShowingFailures([&] {
        fill(*dialog);
        KeepHelpUsable(*dialog);
        dialog->exec();
    });
}

} // namespace DialogLaunch
