// A question icon, the text and three buttons in a fixed row, centred as Windows centres them.
#include "platform/QtConfirmationDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

ConfirmationDialog::ConfirmationDialog(const QString& caption, const QString& text, QWidget* parent,
                                       Buttons buttons)
    : QDialog(parent), m_text(text)
{
    setObjectName(QStringLiteral("ConfirmationDialog"));
    setWindowTitle(caption);
    // Drops the "?" context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image"));
    // The icon size comes from the style, so it matches the style's own message boxes.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("Message"));
    // Plain text, so any markup in the question is shown literally.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumWidth(420);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addWidget(message, 1);

    // The row must exist before addAnswerButton, which appends each button to it.
    m_buttonRow = new QHBoxLayout;
    // Equal stretches before and after the buttons keep them centred as a group.
    m_buttonRow->addStretch(1);
    m_yes = addAnswerButton(QStringLiteral("&Ja"), "Yes", ConfirmAnswer::Yes);
    m_no = addAnswerButton(QStringLiteral("&Nein"), "No", ConfirmAnswer::No);
    if (buttons == Buttons::YesNoIgnore) {
        m_ignore = addAnswerButton(QStringLiteral("&Ignorieren"), "Ignore", ConfirmAnswer::Ignore);
    }
    m_buttonRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addLayout(m_buttonRow);
    // The dialog takes the layout's size and cannot be resized, which gives showEvent a fixed size
    // to centre.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter answers Yes until focus moves. Because every button is auto-default, the focused
    // button becomes the default.
    m_yes->setDefault(true);
    m_yes->setFocus();

    // Ctrl+C copies the whole box, as a Windows message box does.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &ConfirmationDialog::copyToClipboard);
}

QPushButton* ConfirmationDialog::addAnswerButton(const QString& text, const char* name,
                                                 ConfirmAnswer answer)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(true);
    m_buttonRow->addWidget(button);
    // Each button stores its own answer before accept. Esc and the close box reject without
    // touching m_answer, so it stays Closed.
    connect(button, &QPushButton::clicked, this, [this, answer] {
        m_answer = answer;
        accept();
    });
    return button;
}

void ConfirmationDialog::copyToClipboard() const
{
    const QString rule = QStringLiteral("---------------------------\n");
    // For the caption "Frage" and the text "Weiter?", the clipboard gets a rule, "Frage", a rule,
    // "Weiter?", a rule, "Ja   Nein   Ignorieren" and a closing rule.
    QStringList texts{m_yes->text(), m_no->text()};
    if (m_ignore != nullptr) {
        texts.append(m_ignore->text());
    }
    // Removing "&" strips the mnemonic markers from the button labels.
    const QString buttons = texts.join(QStringLiteral("   ")).remove(QLatin1Char('&'));
    QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule + m_text +
                                          QLatin1Char('\n') + rule + buttons + QLatin1Char('\n') +
                                          rule);
}

void ConfirmationDialog::showEvent(QShowEvent* event)
{
    // Centred on the screen once the layout has given the dialog its final size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Offsets by the dialog's own centre, so its middle lands on the primary screen's middle
        // whatever the parent is. Without a screen, the dialog stays where Qt puts it.
        move(screen->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
