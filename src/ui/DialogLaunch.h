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
inline void showException(const std::exception& failure) noexcept
{
    if (TApplication* application = TApplication::instance()) {
        application->showException(failure);
    }
}

// Blocks only the window the dialog belongs to, so the help window opened from the dialog
// can still be read, scrolled and closed.
inline void keepHelpUsable(QDialog& dialog)
{
    if (dialog.parentWidget() != nullptr && dialog.windowModality() == Qt::NonModal) {
        dialog.setWindowModality(Qt::WindowModal);
    }
}

inline void reportLogged(LogFiles& logs, const std::string& name,
                         const std::exception& failure) noexcept
{
    showException(failure);
    try {
        logs.ErrorLog(dialogFailureLogEntry(name, failure.what()));
    } catch (...) {
    }
}

// Creates the dialog, shows it modally and destroys it; a failure in creating or in
// showing is shown and written to the error log under the dialog's name. afterClose
// receives the dialog's result once the dialog is gone.
template <typename Create, typename AfterClose>
void logged(LogFiles& logs, const std::string& name, Create create, AfterClose afterClose) noexcept
{
    std::unique_ptr<QDialog> slot;
    try {
        slot = create();
    } catch (const std::exception& failure) {
        reportLogged(logs, name, failure);
    } catch (...) {
        reportLogged(logs, name, Exception(UnknownFailureText));
    }
    if (!slot) {
        return;
    }
    try {
        keepHelpUsable(*slot);
        const int result = slot->exec();
        slot.reset();
        afterClose(result);
    } catch (const std::exception& failure) {
        reportLogged(logs, name, failure);
    } catch (...) {
        reportLogged(logs, name, Exception(UnknownFailureText));
    }
}

template <typename Create>
void logged(LogFiles& logs, const std::string& name, Create create) noexcept
{
    logged(logs, name, create, [](int) {});
}

// Runs one step of a command that shows a dialog; its failures are shown, not logged, and
// a silent abort ends it without a box.
template <typename Step> void showingFailures(Step step) noexcept
{
    try {
        step();
    } catch (const EAbort&) {
    } catch (const std::exception& failure) {
        showException(failure);
    } catch (...) {
        showException(Exception(UnknownFailureText));
    }
}

// Fills and shows an already created dialog in one guarded step; failures are shown,
// not logged. Creation lies outside, so its failure reaches the exception event.
template <typename FillStep> void unlogged(std::unique_ptr<QDialog> dialog, FillStep fill) noexcept
{
    showingFailures([&] {
        fill(*dialog);
        keepHelpUsable(*dialog);
        dialog->exec();
    });
}

} // namespace DialogLaunch
