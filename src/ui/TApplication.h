// The application object: its title, the exception event and the last net for failures.
#pragma once

#include "common/ErrorTexts.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

class MessageService;

class TApplication final : public QApplication {
    Q_OBJECT

public:
    using ExceptionEvent = std::function<void(const SenderIdentity&, const std::exception&)>;

    TApplication(int& argc, char** argv);

    static TApplication* instance();

    void setTitle(const std::string& title) { m_title = title; }
    const std::string& title() const { return m_title; }

    // Boxes shown by the application itself (the standard exception box).
    void setMessageService(MessageService* messages) { m_messages = messages; }
    MessageService* messageService() const { return m_messages; }

    void setOnException(ExceptionEvent handler) { m_onException = std::move(handler); }

    // Reports a failure that escaped an event handler of the sender: silent aborts are
    // dropped, everything else goes to the exception event, or to the standard box
    // when none is installed. Never throws.
    void handleException(const QObject* sender, std::exception_ptr failure) noexcept;

    // The platform's standard exception box: the message, the title, a stop icon.
    void showException(const std::exception& failure) noexcept;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string m_title;
    MessageService* m_messages = nullptr;
    ExceptionEvent m_onException;
};

SenderIdentity identityOf(const QObject* sender);
