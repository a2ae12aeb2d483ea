// The about box TAbout: version, links, contact and the system information table.
#pragma once

#include "info/AboutServices.h"

#include <QDialog>

#include <memory>
#include <string>

// Declarations suffice where a type is used only through pointers or references, which keeps their
// headers out of every includer.
class Clipboard;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class QTableWidget;
class QWidget;
class SystemInfoSource;
class TShader;
class THTMLStaticText;
class UrlOpener;

// Final, so no subclass can override the dialog's handlers; the Q_OBJECT macro means moc must
// process this header.
class TAbout final : public QDialog {
    Q_OBJECT

public:
    // Builds the box and runs FormCreate, which fills the table.
    TAbout(const AboutServices& services, std::string versionText, QWidget* owner = nullptr);
    ~TAbout() override;

    // Every widget pointer below starts as nullptr, so reading one before the dialog sets it gives
    // null rather than garbage.
    QWidget* Panel1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QWidget* Bevel1 = nullptr;
    TShader* AdvPanel1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* StaticText3 = nullptr;
    THTMLStaticText* HTMLStaticText1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    THTMLStaticText* HTMLStaticText2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    THTMLStaticText* HTMLStaticText3 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* AlleEintrgemarkieren1 = nullptr;
    QAction* MarkierteEintrgekopieren1 = nullptr;
    QAction* Neuladen1 = nullptr;

    // Returns the stored context number, which is 0 unless something changes m_helpContext.
    int helpContext() const { return m_helpContext; }

    // The handlers are public and take the sender or the clicked anchor as an argument, so they
    // can also be called directly.
    void LoadSystemInfo();
    void AlleEintrgemarkieren1Click(QObject* sender);
    void MarkierteEintrgekopieren1Click(QObject* sender);
    void Neuladen1Click(QObject* sender);
    void HTMLStaticText1AnchorClick(THTMLStaticText* sender, const QString& anchor);
    void HTMLStaticText2AnchorClick(THTMLStaticText* sender, const QString& anchor);
    void HTMLStaticText3AnchorClick(THTMLStaticText* sender, const QString& anchor);

private:
    void createControls();
    void createProgramPage(QWidget* page);
    void createAuthorPage(QWidget* page);
    void createInfoPage(QWidget* page);
    void connectHandlers();
    void FormCreate();
    // Opens an address; a failure is logged with the result and shown in a warning box.
    void openLink(const std::string& address, const std::string& logText,
                  const std::string& message);

    // Held by value, so the services live exactly as long as the dialog.
    AboutServices m_services;
    std::string m_versionText;
    int m_helpContext = 0;
};
