// What a screen reader meets in the dialogs: the plug-ins' About cells as buttons it can
// press (also with Space), the colour drop-down's German names, the about box's version and
// column names and its Tab stops, and the spoken result of a calculation.
#include "PluginFixture.h"
#include "TestMain.h"
#include "config/Unit_einstellungen.h"
#include "controls/SpokenResult.h"
#include "controls/TAdvEditBtn.h"
#include "controls/TAdvTextColorSelector.h"
#include "controls/THTMLStaticText.h"
#include "info/Unit_about.h"
#include "platform/QtEmbeddedResource.h"
#include "plugins/Unit_dll_liste.h"
#include "support/HeardNotices.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The cell of a grid's row and column as a screen reader reaches it.
QAccessibleInterface* accessibleCell(QTableWidget* grid, int row, int column)
{
    QAccessibleTableInterface* table = accessibleOf(grid)->tableInterface();
    return table != nullptr ? table->cellAt(row, column) : nullptr;
}

// The widgets Tab reaches from the first, in order, until it comes round again; a text with
// links is named with the link that has the focus ("widget:link").
QStringList tabStops(QWidget* window)
{
    QStringList stops;
    QWidget* first = window->focusWidget();
    for (QWidget* at = first; at != nullptr && stops.size() < 50;) {
        QString stop = at->objectName();
        if (auto* label = qobject_cast<QLabel*>(at); label != nullptr && label->hasSelectedText()) {
            stop += QLatin1Char(':') + label->selectedText();
        }
        stops.append(stop);
        QTest::keyClick(at, Qt::Key_Tab);
        QCoreApplication::processEvents();
        at = window->focusWidget();
        if (at == first) {
            break;
        }
    }
    return stops;
}

} // namespace

class ControlsAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Two plug-ins, one with an About dialog and one without, in the open dialog.
    void aboutCellsAreButtonsThatPress_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("accessible action") << "action";
        QTest::newRow("Space on the focused cell") << "space";
    }

    void aboutCellsAreButtonsThatPress()
    {
        QFETCH(QString, how);
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("NONE.DLL", "PLUGIN02.DLL");
        TForm1& form = fixture.start();
        TDLLListState state;
        TDLLList list(form.PlugIns(), state, &form);
        list.fill();
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QTableWidget* grid = list.StringGrid1;
        const QString name = list.cellText({0, 1});
        QVERIFY(name.startsWith(QStringLiteral("Trace"))); // precondition: the plug-in's name

        QAccessibleInterface* active = accessibleCell(grid, 0, AboutColumn);
        QVERIFY(active != nullptr);
        QCOMPARE(active->role(), QAccessible::Button);
        QCOMPARE(active->text(QAccessible::Name),
                 QStringLiteral("About-Dialog des PlugIns ") + name);
        QVERIFY(!active->state().disabled);
        QVERIFY(active->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));

        QAccessibleInterface* inactive = accessibleCell(grid, 1, AboutColumn);
        QCOMPARE(inactive->role(), QAccessible::Button);
        QVERIFY(inactive->state().disabled);
        QVERIFY(inactive->text(QAccessible::Name).endsWith(QStringLiteral("(nicht vorhanden)")));
        QVERIFY(!inactive->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));

        // The other cells stay cells with their texts, under their column's header.
        QAccessibleInterface* nameCell = accessibleCell(grid, 0, 0);
        QCOMPARE(nameCell->role(), QAccessible::Cell);
        QCOMPARE(nameCell->text(QAccessible::Name), name);
        QCOMPARE(
            nameCell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
            QStringLiteral("Identifikation"));
        // The short header "V." is read out in full.
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("V."));
        QCOMPARE(accessibleOf(grid)->tableInterface()->columnDescription(1),
                 QStringLiteral("Version"));
        QCOMPARE(accessibleCell(grid, 0, 1)
                     ->tableCellInterface()
                     ->columnHeaderCells()
                     .value(0)
                     ->text(QAccessible::Name),
                 QStringLiteral("Version"));
        // The view's focus events count children with a header row and column first.
        QCOMPARE(accessibleOf(grid)->indexOfChild(active),
                 (0 + 1) * (DLLListColumnCount + 1) + AboutColumn + 1);
        QCOMPARE(accessibleOf(grid)->child(accessibleOf(grid)->indexOfChild(active)), active);

        QCOMPARE(fixture.trace("_DoShowAbout ").size(), std::size_t(0));
        if (how == QLatin1String("action")) {
            inactive->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            nameCell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            active->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            grid->setFocus();
            for (const int row : {1, 0}) {
                grid->setCurrentCell(row, 0);
                QTest::keyClick(grid, Qt::Key_Space);
                grid->setCurrentCell(row, AboutColumn);
                QTest::keyClick(grid, Qt::Key_Space);
            }
        }
        QTRY_COMPARE(fixture.trace("_DoShowAbout ").size(), std::size_t(1));
        QTest::qWait(20);
        QCOMPARE(fixture.trace("_DoShowAbout ").size(),
                 std::size_t(1)); // the others pressed nothing
        QVERIFY(list.isVisible());

        // Enter still closes the dialog, also on an About cell.
        grid->setFocus();
        grid->setCurrentCell(0, AboutColumn);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!list.isVisible());
        QCOMPARE(fixture.trace("_DoShowAbout ").size(), std::size_t(1));
    }

    void colourItemsHaveGermanNames()
    {
        FormFixture fixture;
        TAdvTextColorSelector selector(fixture.systemColours);
        const QStringList expected{"Schwarz",    "Grau",    "Kastanienbraun",
                                   "Olivgrün",   "Grün",    "Blaugrün",
                                   "Marineblau", "Violett", "Markierungsfarbe",
                                   "Silber",     "Rot",     "Gelb",
                                   "Hellgrün",   "Cyan",    "Blau",
                                   "Magenta"};
        const QStringList hints{"Black", "Gray",   "Maroon", "Olive",  "Green", "Teal",
                                "Navy",  "Purple", "White",  "Silver", "Red",   "Yellow",
                                "Lime",  "Aqua",   "Blue",   "Fuchsia"};
        QCOMPARE(selector.count(), TAdvTextColorSelector::ColourCount);
        QAccessibleInterface* list = accessibleOf(selector.view());
        QVERIFY(list != nullptr && list->tableInterface() != nullptr);
        for (int index = 0; index < selector.count(); ++index) {
            QCOMPARE(list->tableInterface()->cellAt(index, 0)->text(QAccessible::Name),
                     expected.at(index));
            QCOMPARE(selector.itemData(index, Qt::ToolTipRole).toString(), hints.at(index));
        }
        // The closed box tells its current colour in German, and still hints in English.
        for (const int index : {10, 8, 0}) {
            selector.setCurrentIndex(index);
            QCOMPARE(accessibleOf(&selector)->text(QAccessible::Name), expected.at(index));
            QCOMPARE(accessibleOf(&selector)->text(QAccessible::Description), expected.at(index));
            QCOMPARE(selector.toolTip(), hints.at(index));
        }
    }

    void colourBoxShowsSwatchesOnly()
    {
        // The names must not show: the box looks as it did with items without text.
        FormFixture fixture;
        TAdvTextColorSelector named(fixture.systemColours);
        TAdvTextColorSelector unnamed(fixture.systemColours);
        for (int index = 0; index < unnamed.count(); ++index) {
            unnamed.setItemText(index, QString());
        }
        for (auto* box : {&named, &unnamed}) {
            box->setGeometry(0, 0, 57, 23);
            box->setCurrentIndex(10);
        }
        QVERIFY(named.currentText() == QStringLiteral("Rot")); // precondition
        QCOMPARE(named.grab().toImage(), unnamed.grab().toImage());
        QCOMPARE(named.view()->sizeHintForColumn(0), unnamed.view()->sizeHintForColumn(0));
    }

    void colourBoxIsLabelled()
    {
        FormFixture fixture;
        AppSettings settings{",", 2, "clRed", true, false, false, false};
        TEinstellungen dialog(settings, fixture.systemColours, nullptr, nullptr);
        bool labelled = false;
        for (const auto& [label, relation] :
             accessibleOf(dialog.AdvTextColorSelector1)->relations(QAccessible::Label)) {
            labelled = labelled || label->text(QAccessible::Name) == QStringLiteral("Farbe:");
        }
        QVERIFY(labelled);
    }

    // Up and Down in the closed list change the colour: the new one is told as it changes.
    void colourChangedByKeyIsTold()
    {
        HeardNotices heard;
        FormFixture fixture;
        AppSettings settings{",", 2, "clRed", true, false, false, false};
        TEinstellungen dialog(settings, fixture.systemColours, nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        TAdvTextColorSelector* box = dialog.AdvTextColorSelector1;
        box->setFocus();
        QVERIFY(box->isEnabled() && box->hasFocus()); // precondition
        const int start = box->currentIndex();
        heard.clear();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), start + 1);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(heard.all(), (QStringList{box->itemText(start + 1), box->itemText(start)}));
        // Set by the program, not by the user's key: nothing is told.
        heard.clear();
        dialog.CheckBox1->setFocus();
        box->setCurrentIndex(0);
        QVERIFY(heard.all().isEmpty());
    }

    // Greyed items are reached by the arrows while a screen reader listens, so it names them.
    void greyedMenuItemsAreReached()
    {
        FormFixture fixture;
        TForm1& form = fixture.start();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        HeardNotices heard;
        auto* edit = form.findChild<QMenu*>(QStringLiteral("Bearbeiten1"));
        QVERIFY(edit != nullptr);
        QApplication::clipboard()->clear();
        form.AdvEdit2->setFocus(); // nothing selected, nothing to paste: all four greyed
        edit->popup(form.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(edit->isVisible());
        for (QAction* item : {form.Ausschneiden1, form.Kopieren1, form.Einfgen1, form.Lschen1}) {
            QVERIFY(!item->isEnabled()); // precondition
        }
        QTest::keyClick(edit, Qt::Key_Down);
        QVERIFY(edit->activeAction() != nullptr);
        QCOMPARE(edit->activeAction()->objectName(), QStringLiteral("Ausschneiden1"));
        QTest::keyClick(edit, Qt::Key_Return); // a greyed item does nothing
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
    }

    // An item tells its shortcut in the key names the menu shows, not Qt's English ones.
    void menuItemsTellTheirShortcutsInGerman()
    {
        FormFixture fixture;
        TForm1& form = fixture.start();
        const std::pair<const char*, const char*> items[] = {{"Ausschneiden1", "Strg+X"},
                                                             {"Lschen1", "Strg+Entf"},
                                                             {"Rechenstreifen1", "Strg+R"},
                                                             {"Beenden1", "Alt+F4"}};
        for (const auto& [name, keys] : items) {
            auto* action = form.findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action != nullptr, name);
            auto* menu = qobject_cast<QMenu*>(action->associatedObjects().value(0));
            QVERIFY2(menu != nullptr, name);
            // Reached as a screen reader walks the tree: the menu's child at the item's place.
            QAccessibleInterface* item =
                accessibleOf(menu)->child(int(menu->actions().indexOf(action)));
            QVERIFY2(item != nullptr, name);
            QCOMPARE(item->object(), action);
            QCOMPARE(item->role(), QAccessible::MenuItem);
            QCOMPARE(item->text(QAccessible::Accelerator), QLatin1String(keys));
            QCOMPARE(item->text(QAccessible::Name), action->text().remove(QLatin1Char('&')));
            QCOMPARE(item->parent()->object(), menu);
        }
        // The greyed state and the press action stay as Qt's items have them.
        auto* copy = accessibleOf(form.Kopieren1);
        form.Kopieren1->setEnabled(false);
        QVERIFY(copy->state().disabled);
        QCOMPARE(copy->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        // A top-level menu without a shortcut tells its Alt key.
        QAccessibleInterface* bar = accessibleOf(form.menuBar());
        QAccessibleInterface* edit = nullptr;
        for (int i = 0; i < bar->childCount(); ++i) {
            if (bar->child(i)->text(QAccessible::Name) == QStringLiteral("Bearbeiten")) {
                edit = bar->child(i);
            }
        }
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->text(QAccessible::Accelerator), QStringLiteral("Alt+B"));
        QCOMPARE(edit->childCount(), 1);
    }

    void aboutBoxVersionColumnsAndTabStops()
    {
        FormFixture fixture;
        const AboutServices services{
            fixture.messages,   fixture.logs, fixture.urls, *fixture.clipboard,
            fixture.systemInfo, ',',          nullptr,      termsOfUseResource};
        TAbout box(services, "2.1");
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));

        QAccessibleInterface* version = accessibleOf(box.StaticText3);
        QCOMPARE(version->text(QAccessible::Name), QStringLiteral("Programmversion 2.1"));
        QVERIFY(version->state().focusable);

        QAccessibleTableInterface* table = accessibleOf(box.StringGrid1)->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->columnDescription(0), QStringLiteral("Eigenschaft"));
        QCOMPARE(table->columnDescription(1), QStringLiteral("Wert"));
        QVERIFY(box.StringGrid1->horizontalHeader()->isHidden()); // still not shown

        // Every Tab stop on the first page is a control a person can use or read.
        const QStringList stops = tabStops(&box);
        const QStringList expected{"qt_tabwidget_tabbar", "StaticText3",
                                   "HTMLStaticText1:Nutzungsbedingungen",
                                   "HTMLStaticText1:hier einsehen"};
        QCOMPARE(stops, expected);
    }

    // Neither table keeps the keyboard: Tab and Shift+Tab leave it, the arrows walk it.
    void tablesLetTabOutAndArrowsWalkTheCells_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("the about box's system table") << "about";
        QTest::newRow("the installed plug-ins") << "plugins";
    }

    void tablesLetTabOutAndArrowsWalkTheCells()
    {
        QFETCH(QString, window);
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        TForm1& form = fixture.start();
        const AboutServices services{
            fixture.messages,   fixture.logs, fixture.urls, *fixture.clipboard,
            fixture.systemInfo, ',',          nullptr,      termsOfUseResource};
        TDLLListState state;
        std::unique_ptr<QDialog> dialog;
        QTableWidget* grid = nullptr;
        if (window == QLatin1String("about")) {
            auto box = std::make_unique<TAbout>(services, "2.1");
            box->PageControl1->setCurrentIndex(2);
            grid = box->StringGrid1;
            dialog = std::move(box);
        } else {
            auto list = std::make_unique<TDLLList>(form.PlugIns(), state, &form);
            list->fill();
            grid = list->StringGrid1;
            dialog = std::move(list);
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QVERIFY(grid->rowCount() >= 1 && grid->columnCount() >= 2); // precondition

        for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            grid->setFocus();
            grid->setCurrentCell(0, 0);
            QVERIFY(grid->hasFocus());
            QTest::keyClick(grid, Qt::Key_Tab, modifiers);
            QVERIFY2(dialog->focusWidget() != grid, "Tab stayed in the table");
            QVERIFY(dialog->isVisible());
        }

        grid->setFocus();
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentColumn(), 1);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->currentColumn(), 0);
        if (grid->rowCount() > 1) {
            QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->currentRow(), 1);
        }
        if (window == QLatin1String("plugins")) {
            // The About button is reached with the arrows and pressed with Space.
            grid->setCurrentCell(0, 0);
            for (int column = 0; column < AboutColumn; ++column) {
                QTest::keyClick(grid, Qt::Key_Right);
            }
            QCOMPARE(grid->currentColumn(), AboutColumn);
            QCOMPARE(accessibleOf(grid)->tableInterface()->cellAt(0, AboutColumn)->role(),
                     QAccessible::Button);
            QTest::keyClick(grid, Qt::Key_Space);
            QTRY_COMPARE(fixture.trace("_DoShowAbout ").size(), std::size_t(1));
        }
    }

    void calculationResultIsSpoken()
    {
        FormFixture fixture;
        TForm1& form = fixture.start();
        fixture.settings.Round = 2;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Nothing is made for a screen reader while none listens.
        QVERIFY(!QAccessible::isActive()); // precondition
        form.AdvEditBtn1->setText(QStringLiteral("100"));
        form.AdvEditBtn2->setFocus();
        QTest::keyClick(form.AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
        QTest::qWait(20);
        QCOMPARE(form.AdvEditBtn2->text(), QStringLiteral("119,00")); // precondition
        QVERIFY(spokenText(&form).isEmpty());
        QCOMPARE(form.findChildren<QWidget*>(QStringLiteral("ScreenReaderNotice")).size(), 0);

        // With a listener the notice shows each result anew, also the same one again.
        for (int round = 0; round < 2; ++round) {
            showScreenReaderNotice(&form, QStringLiteral("Ergebnis: Brutto-Betrag 119,00."));
            auto* notice = form.findChild<QWidget*>(QStringLiteral("ScreenReaderNotice"));
            QVERIFY(notice != nullptr && notice->isVisible());
            QCOMPARE(accessibleOf(notice)->role(), QAccessible::Notification);
            QCOMPARE(accessibleOf(notice)->text(QAccessible::Name),
                     QStringLiteral("Ergebnis: Brutto-Betrag 119,00."));
            QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
            QVERIFY(notice->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        QCOMPARE(form.findChildren<QWidget*>(QStringLiteral("ScreenReaderNotice")).size(), 1);
    }
};

FISKALO_GUI_TEST_MAIN(ControlsAccessibilityTest)
#include "ControlsAccessibilityTest.moc"
