// The settings dialog: rounding, highlighting, keeping the rate, stay on top, tray.
#pragma once

#include "config/AppSettings.h"

#include <QDialog>

class HelpViewer;
class QCheckBox;
class QLabel;
class QPushButton;
class SystemColours;
class TAdvSpinEdit;
class TAdvTextColorSelector;

class TEinstellungen final : public QDialog {
    Q_OBJECT

public:
    static constexpr int helpContext = 60;

    // Fills the controls from the settings; nothing is stored before "Speichern".
    TEinstellungen(AppSettings& settings, const SystemColours& systemColours, HelpViewer* help,
                   QWidget* owner);

    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    TAdvSpinEdit* AdvSpinEdit1 = nullptr;
    QLabel* AdvSpinEdit1Label = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label1 = nullptr;
    TAdvTextColorSelector* AdvTextColorSelector1 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    // Below the others: rounding as in bookkeeping, only with "Werte runden".
    QCheckBox* CheckBox6 = nullptr;
    // Below it: results grouped by the regional thousands separator; always enabled.
    QCheckBox* CheckBox7 = nullptr;

    void CheckBox1Click(QObject* sender);
    void CheckBox2Click(QObject* sender);
    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    void Button3Click(QObject* sender);

private:
    void createControls(const SystemColours& systemColours);
    void connectHandlers();
    void FormCreate();

    AppSettings& m_settings;
    HelpViewer* m_help;
};
