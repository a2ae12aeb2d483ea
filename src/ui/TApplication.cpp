// Exception delivery: every failure that escapes a handler ends here exactly once.
#include "ui/TApplication.h"

#include "common/Exceptions.h"
#include "controls/DesignFont.h"
#include "controls/GermanTranslations.h"
#include "platform/MessageService.h"

SenderIdentity identityOf(const QObject* sender)
{
    if (sender == nullptr) {
        return {};
    }
    if (qobject_cast<const TApplication*>(sender)) {
        return {std::string(), "TApplication"}; // the application has no component name
    }
    return {sender->objectName().toStdString(), sender->metaObject()->className()};
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    useDesignFontEverywhere();
    installGermanQtTranslations(*this);
}

TApplication* TApplication::instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::handleException(const QObject* sender, std::exception_ptr failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        // A silent abort ends the operation without a word.
    } catch (const std::exception& error) {
        try {
            if (m_onException) {
                m_onException(identityOf(sender ? sender : this), error);
            } else {
                showException(error);
            }
        } catch (...) {
            // The handler itself failed; nothing sensible is left to report it with.
        }
    } catch (...) {
        handleException(sender, std::make_exception_ptr(Exception(UnknownFailureText)));
    }
}

void TApplication::showException(const std::exception& failure) noexcept
{
    try {
        if (m_messages) {
            m_messages->showMessage(m_title, exceptionDisplayText(failure.what()),
                                    MessageIcon::Error);
        }
    } catch (...) {
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(receiver, std::current_exception());
        return false;
    }
}
