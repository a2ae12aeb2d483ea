// The update wizard TOrvexUpdateForm: introduction, check running, up to date, new version,
// check failed.
#pragma once

#include "update/UpdateServices.h"

#include <QDialog>
#include <QStringList>

#include <string>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class THTMLStaticText;
class TOrvexUpdate;

// The wizard pages a user moves through with Weiter, driving one TOrvexUpdate check and showing
// its results.
class TOrvexUpdateForm final : public QDialog {
    Q_OBJECT

public:
    TOrvexUpdateForm(QWidget* owner, TOrvexUpdate* update, const UpdateServices& services);
    ~TOrvexUpdateForm() override;

    // Holds TabSheet1 to TabSheet5 in that order; the current page decides what Button2 does.
    QStackedWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr; // the check could not be completed
    THTMLStaticText* HTMLStaticText1 = nullptr;
    THTMLStaticText* HTMLStaticText2 = nullptr;
    THTMLStaticText* HTMLStaticText3 = nullptr;
    THTMLStaticText* HTMLStaticText4 = nullptr;
    THTMLStaticText* HTMLStaticText5 = nullptr;
    // A busy indicator on the check page while the check and its wait run.
    QProgressBar* AdvProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // Read-only update notes, shown only when the server sent some.
    QPlainTextEdit* Memo1 = nullptr;
    // The button strip below the pages, moved down when the notes appear.
    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    void HTMLStaticText4AnchorClick(THTMLStaticText* sender, const QString& anchor);

    void done(int result) override;

private:
    // Builds one page with its picture column and HTML text, stores the text control through text
    // and adds the page to PageControl1.
    QWidget* createPage(const char* name, int picture, THTMLStaticText*& text, const char* textName,
                        int textHeight, const QStringList& lines);
    void runCheck();
    void showNewVersion();
    // Opens an address on the maker's site in the browser; others are refused.
    void openInBrowser(const std::string& address);

    // Used by the handlers and by done, so it must outlive the dialog; it is not deleted here.
    TOrvexUpdate* m_update;
    UpdateServices m_services;
    // Parent of Label1 and Memo1, set by createPage for picture 4.
    QWidget* m_rightPanel4 = nullptr;
    // Set by done; ends runCheck's wait and makes it close without a result page.
    bool m_closing = false;
};
