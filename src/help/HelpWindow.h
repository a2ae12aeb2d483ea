// The help window: contents on the left, the page on the right, back and forward.
// One window for the whole program, opened beside the main window and not modal.
#pragma once

#include "help/HelpViewer.h"

#include <QTextBrowser>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class HelpFile;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Shows pages of the open help file; links and pictures are read from the file too, and
// nothing from anywhere else.
class HelpBrowser final : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    void setHelpFile(const HelpFile* file) { m_file = file; }
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool focusNextPrevChild(bool next) override;

private:
    void followLink(const QUrl& link);

    const HelpFile* m_file = nullptr;
};

class HelpWindow final : public QWidget, public HelpViewer {
    Q_OBJECT

public:
    // helpFile gives the help file's path when a topic is asked for.
    explicit HelpWindow(std::function<std::string()> helpFile, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Opens the file if needed, shows the topic and brings the window up.
    void showTopic(int context) override;

    HelpBrowser* Browser = nullptr;
    QTreeWidget* ContentsTree = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;

    // The page shown, as a path inside the file; empty when a message is shown instead.
    std::string currentPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool openFile();
    QString pageName() const;
    void noteCurrentEntry();
    void showPage(const std::string& path);
    void showMessage(const QString& text);
    void fillContents();
    void selectInContents(const std::string& path);

    std::function<std::string()> m_helpFile;
    std::unique_ptr<HelpFile> m_file;
};

// The program's help: the window is made when help is first asked for, then reused.
class HelpWindowViewer final : public HelpViewer {
public:
    explicit HelpWindowViewer(std::function<std::string()> helpFile);
    ~HelpWindowViewer() override;
    void showTopic(int context) override;
    HelpWindow* window() const { return m_window.get(); }

private:
    std::function<std::string()> m_helpFile;
    std::unique_ptr<HelpWindow> m_window;
};
