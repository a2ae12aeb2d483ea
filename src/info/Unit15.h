// The terms-of-use viewer TNutzung: the embedded RTF document in a read-only text box.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class EmbeddedResource;
class MessageService;
class QPushButton;
class QTextEdit;
class QWidget;

// Where a window of the given size goes so that its centre lies on the main window's:
// each half of the difference is truncated toward zero.
QPoint centredOver(const QRect& mainWindow, const QSize& window);

class TNutzung final : public QDialog {
    Q_OBJECT

public:
    // Builds the window, places it over the main window and loads the document.
    TNutzung(MessageService& messages, std::unique_ptr<EmbeddedResource> document,
             QWidget* owner = nullptr);
    ~TNutzung() override;

    QTextEdit* RichEdit1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button3 = nullptr;

    void FormResize();
    void Button3Click(QObject* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void placeOverMainWindow();
    void FormCreate();

    MessageService& m_messages;
    std::unique_ptr<EmbeddedResource> m_document;
};
