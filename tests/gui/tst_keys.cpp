// The key list, the key editor with its two choosers, and the typed key code.
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

#include "editors/key_editor.h"
#include "editors/key_form.h"
#include "form_fixture.h"
#include "image/groups.h"
#include "image/keys.h"
#include "image/regions.h"
#include "list_helpers.h"

using r4::test::clickRow;
using r4::test::Form;
using r4::test::items;
using r4::test::loops;
namespace region = r4::region;

// Covers the key list from N22, the key editor gbSKey with its zone and number choosers, and the
// typed code from N1, checked through labels, list lines and the image's key slots.
class KeysTest : public QObject {
    Q_OBJECT

    // A main window with МШС1 fitted, so zones and partitions on its loops survive the purge.
    struct Keys : Form {
        Keys() {
            form.show();
            // МШС1 in slot 1 supplies loop 1, which the zone masks below refer to.
            placeModule(1, "МШС1");
        }
        // Every zone and partition gets loop 1, so no key loses its group in the purge.
        void giveAllGroupsLoops() {
            // All 96 group records get loop 1. Records used below: 2 shows as zone 3, 11 as zone
            // 12 and 65 as partition 2.
            for (int record = 0; record < 96; ++record)
                r4::setGroupMask(image(), record, loops({1}));
        }

        r4::Image& image() { return form.image(); }
        void putKey(int slot, const r4::KeyCode& code, std::uint8_t group, std::uint8_t number) {
            r4::setKeyCode(image(), slot, code);
            r4::setKeyGroup(image(), slot, group);
            r4::setKeyNumber(image(), slot, number);
            // The check byte is set last, so it is computed from the code just written; the tests
            // compare it with keyCheckByteOf of that code.
            r4::SetCRC(image(), slot);
        }
        QListWidget* list() { return find<QListWidget>("clbKey"); }
        QGroupBox* editor() { return find<QGroupBox>("gbSKey"); }
        QString text(const char* label) { return find<QLabel>(label)->text(); }
        // A wide radio button reacts on its indicator and text only: click near the left.
        void click(const char* name) {
            QWidget* w = find<QWidget>(name);
            // Other widgets are clicked at their centre.
            const QPoint at =
                qobject_cast<QRadioButton*>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
            QTest::mouseClick(w, Qt::LeftButton, {}, at);
        }
        // The "Хозяин", "Монтер", "ГЗ" item of the role selector.
        void chooseRole(int item) { click(qPrintable(QStringLiteral("rgFunction_%1").arg(item))); }
        QRadioButton* role(int item) {
            return find<QRadioButton>(QStringLiteral("rgFunction_%1").arg(item));
        }
        // Opens the key of list row `row` (the list sorted by number).
        void openRow(int row) {
            // N22 rebuilds the list before the click, so a row index always refers to the current
            // number order.
            trigger("N22");
            clickRow(list(), row);
        }
        // "Ввести код" with `digits` typed over the zeros, then "Ok".
        void typeCode(const QString& digits) {
            // The handler checks that the edit starts as twelve zeros, moves the cursor to the
            // start so the digits overwrite them, then presses bOk.
            dialogs->onModal = [digits](QDialog& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>("EditBox");
                QCOMPARE(edit->text(), QString("000000000000"));
                QTest::keyClick(edit, Qt::Key_Home);
                QTest::keyClicks(edit, digits);
                QTest::mouseClick(dialog.findChild<QPushButton*>("bOk"), Qt::LeftButton);
            };
            trigger("N1");
            // Cleared so that later modals in the same test are not typed into.
            dialogs->onModal = nullptr;
        }
    };

  private slots:
    void listShowsTheKeysInThreeOrders() {
        Keys f;
        // Code bytes 0C 0B 0A 09 AB 12 are shown last byte first, as 12AB090A0B0C.
        f.putKey(4, {0x0C, 0x0B, 0x0A, 0x09, 0xAB, 0x12}, 2, 3);
        f.putKey(7, {0x01}, r4::kGroupNone, 0);
        f.putKey(9, {0x02}, r4::kGroupInstaller, 0);
        f.putKey(12, {0x03}, 65, 0);
        f.putKey(20, {0x04}, 2, 255);
        f.giveAllGroupsLoops();
        f.trigger("N22");
        QVERIFY(f.find<QGroupBox>("gbKey")->isVisibleTo(&f.form));
        QCOMPARE(f.find<QGroupBox>("gbKey")->title(), QString("Ключи"));
        QVERIFY(QFontInfo(f.list()->font()).fixedPitch());
        // Each line shows slot + 1, the code, the group, then number + 1. For example, slot 4 with
        // group 2 and number 3 gives "Ключ 005 … зона 003 004", group 65 gives "раздел 002",
        // number 255 shows as 256, and kGroupNone leaves the group column blank.
        QCOMPARE(items(f.list()), QStringList({
                                      "Ключ 005 - 12AB090A0B0C   зона  003       004",
                                      "Ключ 008 - 000000000001                   001",
                                      "Ключ 010 - 000000000002   монтер          001",
                                      "Ключ 013 - 000000000003  раздел 002       001",
                                      "Ключ 021 - 000000000004   зона  003       256",
                                  }));
        // The button of the order in force is disabled; the list starts in number order.
        QVERIFY(!f.find<QPushButton>("btnNmb")->isEnabled());
        QVERIFY(f.find<QPushButton>("btnZona")->isEnabled());

        f.click("btnZona");
        // Zone order keeps only keys that have a zone or partition and groups them by it, so slots
        // 8 (kGroupNone) and 10 (kGroupInstaller) drop out.
        QCOMPARE(items(f.list()), QStringList({
                                      "Ключ 005 - 12AB090A0B0C   зона  003       004",
                                      "Ключ 021 - 000000000004   зона  003       256",
                                      "Ключ 013 - 000000000003  раздел 002       001",
                                  }));
        QVERIFY(f.find<QPushButton>("btnNmb")->isEnabled());
        QVERIFY(!f.find<QPushButton>("btnZona")->isEnabled());

        f.click("btnEmpty");
        // "btnEmpty" lists only the key with kGroupNone.
        QCOMPARE(items(f.list()), QStringList({"Ключ 008 - 000000000001                   001"}));
        QVERIFY(!f.find<QPushButton>("btnEmpty")->isEnabled());
        QCOMPARE(f.find<QPushButton>("btnEmpty")->text(), QString("Неиспользованные"));
    }

    // The search hides lines without every typed word; the lines themselves stay as they are.
    void filterShowsMatchingLinesOnly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        const QString k5 = "Ключ 005 - 12AB090A0B0C   зона  003       004";
        const QString k8 = "Ключ 008 - 000000000001                   001";
        const QString k13 = "Ключ 013 - 000000000003  раздел 002       001";
        QTest::newRow("nothing") << "" << QStringList({k5, k8, k13});
        QTest::newRow("number") << "008" << QStringList({k8});
        // "12ab" matches the upper-case code, and "зона 003" matches a line with two spaces
        // between the words, because each word is matched on its own.
        QTest::newRow("code, any case") << "12ab" << QStringList({k5});
        QTest::newRow("zone") << "зона 003" << QStringList({k5});
        QTest::newRow("partition") << "раздел" << QStringList({k13});
        QTest::newRow("none") << "FFFF" << QStringList();
    }
    void filterShowsMatchingLinesOnly() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        Keys f;
        f.putKey(4, {0x0C, 0x0B, 0x0A, 0x09, 0xAB, 0x12}, 2, 3);
        f.putKey(7, {0x01}, r4::kGroupNone, 0);
        f.putKey(12, {0x03}, 65, 0);
        f.giveAllGroupsLoops();
        f.trigger("N22");
        // Counts only items that are not hidden, since the search hides lines and the list keeps
        // all of them.
        auto visible = [&f] {
            QStringList texts;
            for (int row = 0; row < f.list()->count(); ++row)
                if (!f.list()->item(row)->isHidden()) texts << f.list()->item(row)->text();
            return texts;
        };
        f.find<QLineEdit>("keyFilter")->setText(typed);
        QCOMPARE(visible(), shown);
        // Still three items: the search removes none.
        QCOMPARE(f.list()->count(), 3);
        // Another order keeps the search.
        f.click("btnZona");
        QStringList assigned = shown;
        // Zone order also drops key 008, which has no group, from what the search showed.
        assigned.removeIf([](const QString& line) { return line.startsWith("Ключ 008"); });
        QCOMPARE(visible(), assigned);
        f.find<QLineEdit>("keyFilter")->clear();
        // With the search cleared, zone order shows k5 and k13.
        QCOMPARE(visible().size(), 2);
    }

    // Enter in the key editor presses its default button, "Следующий": back to the list.
    void enterGoesBackToTheList() {
        Keys f;
        f.giveAllGroupsLoops();
        f.putKey(4, {0x05}, 2, 3);
        f.openRow(0);
        QVERIFY(!f.editor()->isHidden());
        // Button3 is the editor's default button, so Return on a role button presses it.
        QVERIFY(f.find<QPushButton>("Button3")->isDefault());
        f.role(1)->setFocus();
        QTest::keyClick(f.role(1), Qt::Key_Return);
        QVERIFY(f.editor()->isHidden());
        QVERIFY(!f.find<QGroupBox>("gbKey")->isHidden());

        // A key chosen with the mouse leaves the focus on that button, so Enter alone goes on.
        f.openRow(0);
        QCOMPARE(f.form.focusWidget(), f.find<QPushButton>("Button3"));
        QTest::keyClick(f.form.focusWidget(), Qt::Key_Return);
        QVERIFY(f.editor()->isHidden());
    }

    void clickingALineShowsTheStoredKey() {
        Keys f;
        f.giveAllGroupsLoops();
        f.putKey(4, {0x0C, 0x0B, 0x0A, 0x09, 0xAB, 0x12}, 2, 3);
        f.putKey(6, {0x05}, r4::kGroupResponse, 255);
        f.openRow(0);
        QVERIFY(f.find<QGroupBox>("gbKey")->isHidden());
        QVERIFY(!f.editor()->isHidden());
        QCOMPARE(f.editor()->title(), QString("Ключ уже есть в памяти"));
        // Slot 4 shows as number 5, group 2 as zone 3 and number byte 3 as 4; a zone key checks
        // role 0.
        QCOMPARE(f.text("LabelNmb"), QString("порядковый номер: 5"));
        QCOMPARE(f.text("LabelKey"), QString("код: 12AB090A0B0C"));
        QCOMPARE(f.text("LabelZone"), QString("Зона: 3"));
        QCOMPARE(f.text("LabelIrvela"), QString("Номер для СПИ: 4"));
        QVERIFY(f.role(0)->isChecked());
        QVERIFY(f.find<QWidget>("stWait")->isHidden());

        const r4::Image before = f.image();
        f.openRow(1);
        QCOMPARE(f.image(), before);  // showing a key writes nothing
        QCOMPARE(f.text("LabelNmb"), QString("порядковый номер: 7"));
        // A key with kGroupResponse shows no zone and checks role 2, and its number 255 shows as
        // 256.
        QCOMPARE(f.text("LabelZone"), QString());
        QCOMPARE(f.text("LabelIrvela"), QString("Номер для СПИ: 256"));
        QVERIFY(f.role(2)->isChecked());
    }

    // The typed pairs are read as hexadecimal, first pair into code byte 5.
    void typedCodeIsAddedWithTheZoneOfTheKeyShownBefore() {
        Keys f;
        f.giveAllGroupsLoops();
        f.putKey(0, {0x01}, 11, 0);  // zone 12
        f.putKey(2, {0x02}, 0, 0);
        // Slot 1 is empty, and the key added there keeps this stored number byte 6.
        f.image().setByte(r4::keyRecordOffset(1) + 7, 6);  // the empty slot's number byte
        f.openRow(0);
        QCOMPARE(f.text("LabelZone"), QString("Зона: 12"));

        // The pairs 12 34 56 78 90 12 go into code bytes 5 down to 0, giving the code checked
        // below. The key takes slot 1, the first empty one, shown as number 2.
        f.typeCode("123456789012");
        // The key is in the image at once: a step of its own, and the mark.
        QVERIFY(f.form.isWindowModified());
        QCOMPARE(f.find<QAction>("mnUndo")->text(), QString("Отменить: добавление ключа"));
        QCOMPARE(f.dialogs->modals, QStringList({"KeyForm"}));
        QCOMPARE(f.form.keyForm()->windowTitle(), QString("Код доступа"));
        QCOMPARE(f.editor()->title(), QString("Ключ добавлен"));
        QCOMPARE(f.text("LabelNmb"), QString("порядковый номер: 2"));
        QCOMPARE(f.text("LabelKey"), QString("код: 123456789012"));
        QCOMPARE(f.text("LabelZone"), QString("Зона: 12"));
        // Number byte 6 shows as 7.
        QCOMPARE(f.text("LabelIrvela"), QString("Номер для СПИ :7"));
        const r4::KeyCode code{0x12, 0x90, 0x78, 0x56, 0x34, 0x12};
        QCOMPARE(r4::keyCode(f.image(), 1), code);
        // Group 11 comes from the key shown before, in slot 0.
        QCOMPARE(r4::keyGroup(f.image(), 1), quint8(11));
        QCOMPARE(r4::keyNumber(f.image(), 1), quint8(6));
        QCOMPARE(r4::keyCheckByte(f.image(), 1), r4::keyCheckByteOf(code));

        f.trigger("N22");
        // Row 1 in number order is slot 1.
        QCOMPARE(f.list()->item(1)->text(),
                 QString("Ключ 002 - 123456789012   зона  012       007"));
    }

    void partitionIsCarriedOnlyWhenChosenInTheChooser() {
        Keys f;
        // Only these three records get loops, so only they are offered in the chooser.
        r4::setGroupMask(f.image(), 0, loops({1}));   // zone 1
        r4::setGroupMask(f.image(), 6, loops({2}));   // zone 7
        r4::setGroupMask(f.image(), 65, loops({3}));  // partition 2
        f.putKey(0, {0x01}, r4::kGroupNone, 0);
        f.openRow(0);
        QCOMPARE(f.text("LabelZone"), QString("зона не назначена"));

        f.click("LabelZone");
        QVERIFY(!f.find<QWidget>("gbKeyZone")->isHidden());
        QCOMPARE(f.find<QGroupBox>("gbKeyZone")->title(), QString("Доступные зоны и разделы"));
        auto* chooser = f.find<QListWidget>("ListBox1");
        // Records 0, 6 and 65 appear as zone 1, zone 7 and partition 2.
        QCOMPARE(items(chooser), QStringList({"Зона: 1", "Зона: 7", "Раздел: 2"}));
        clickRow(chooser, 2);
        // The choice writes group 65 to slot 0 at the click, not when the editor closes.
        QCOMPARE(r4::keyGroup(f.image(), 0), quint8(65));  // written at once
        QCOMPARE(f.text("LabelZone"), QString("Раздел: 2"));
        QVERIFY(f.find<QWidget>("gbKeyZone")->isHidden());

        f.chooseRole(0);
        // Since the partition was chosen in the chooser, the key typed into slot 1 takes group 65.
        f.typeCode("000000000022");
        QCOMPARE(r4::keyGroup(f.image(), 1), quint8(65));
        // The added key shows its partition in lower case: the next one does not inherit it.
        QCOMPARE(f.text("LabelZone"), QString("раздел: 2"));
        // Slot 2's group byte is set to 255 before a key is typed into that slot.
        f.image().setByte(r4::keyRecordOffset(2) + region::kKeyGroupByte, 255);
        f.typeCode("000000000033");
        // The key in slot 2 keeps its own byte 255 and does not take 65 from the key shown before.
        QCOMPARE(r4::keyGroup(f.image(), 2), quint8(255));
        QCOMPARE(f.text("LabelZone"), QString("зона не назначена"));
    }

    void allZeroCodeFindsTheFirstEmptySlot() {
        Keys f;
        f.giveAllGroupsLoops();
        // Slots 0 and 1 are taken, so slot 2 is the first empty slot.
        f.putKey(0, {0x01}, 0, 0);
        f.putKey(1, {0x02}, 0, 0);
        // mExt closes the editor, so no key is shown and no role is pending.
        f.trigger("mExt");
        const r4::Image before = f.image();
        f.typeCode("000000000000");
        QCOMPARE(f.editor()->title(), QString("Ключ уже есть в памяти"));
        // The typed code finds slot 2, shown as number 3, as a key already stored, and the image
        // is unchanged.
        QCOMPARE(f.text("LabelNmb"), QString("порядковый номер: 3"));
        QCOMPARE(f.image(), before);
    }

    void cancelledCodeEntryChangesNothing() {
        Keys f;
        f.trigger("mExt");
        const r4::Image before = f.image();
        // No onModal handler types into KeyForm here, so the dialog ends without Ok, and the
        // editor and gbExt stay hidden.
        f.trigger("N1");
        QCOMPARE(f.dialogs->modals, QStringList({"KeyForm"}));
        QVERIFY(f.editor()->isHidden());
        QVERIFY(f.find<QWidget>("gbExt")->isHidden());
        QCOMPARE(f.image(), before);
    }

    // The role reaches the image when the workspace is cleared, here by "Следующий".
    void roleIsCommittedWhenTheEditorCloses() {
        Keys f;
        f.giveAllGroupsLoops();
        f.putKey(3, {0x01}, 5, 0);
        f.openRow(0);
        f.chooseRole(2);
        // Picking a role writes nothing yet, so the group is still 5.
        QCOMPARE(r4::keyGroup(f.image(), 3), quint8(5));
        f.click("Button3");
        // Button3 clears the workspace and commits role 2 as 251.
        QCOMPARE(r4::keyGroup(f.image(), 3), quint8(251));
        QVERIFY(!f.find<QGroupBox>("gbKey")->isHidden());

        f.openRow(0);
        f.chooseRole(0);  // an owner of zone 1 from a role
        f.trigger("mExt");
        // mExt commits role 0 as 0.
        QCOMPARE(r4::keyGroup(f.image(), 3), quint8(0));
    }

    void deleteEmptiesTheSlotAndKeepsItsCheckByte() {
        struct Case {
            int role;
            std::uint8_t group;  // after the delete and the role commit
        };
        // After the delete, role 1 commits 250 and role 0 commits 0.
        for (const Case c : {Case{1, 250}, Case{0, 0}}) {
            Keys f;
            f.giveAllGroupsLoops();
            f.putKey(3, {0x01, 0x02}, 5, 9);
            const std::uint8_t check = r4::keyCheckByte(f.image(), 3);
            f.openRow(0);
            f.chooseRole(c.role);
            f.click("bDelete");
            QVERIFY(r4::KeyEmpty(f.image(), 3));
            QCOMPARE(r4::keyGroup(f.image(), 3), c.group);
            QCOMPARE(r4::keyNumber(f.image(), 3), quint8(0));
            // The code is emptied and the number set to 0, but the check byte keeps its value from
            // before the delete; the list is empty because its only key is gone.
            QCOMPARE(r4::keyCheckByte(f.image(), 3), check);
            QVERIFY(!f.find<QGroupBox>("gbKey")->isHidden());
            QCOMPARE(f.list()->count(), 0);
        }
    }

    void numberChooserWritesAtTheClick() {
        Keys f;
        f.giveAllGroupsLoops();
        f.putKey(0, {0x01}, 0, 4);
        f.openRow(0);
        auto* chooser = f.find<QGroupBox>("rgIrvelaNmb");
        // The chooser stays hidden until the number label is clicked.
        QVERIFY(chooser->isHidden());
        QCOMPARE(chooser->title(), QString("Номер для СПИ \"VAVI Ирвела\":"));
        f.click("LabelIrvela");
        QVERIFY(!chooser->isHidden());
        // Number byte 4 checks button _4. Button _14 writes 14 at the click, shows it as 15 and
        // closes the chooser.
        QVERIFY(f.find<QRadioButton>("rgIrvelaNmb_4")->isChecked());
        f.click("rgIrvelaNmb_14");
        QCOMPARE(r4::keyNumber(f.image(), 0), quint8(14));
        QCOMPARE(f.text("LabelIrvela"), QString("номер для СПИ: 15"));
        QVERIFY(chooser->isHidden());

        // Both choosers close with the editor.
        f.click("LabelIrvela");
        r4::setGroupMask(f.image(), 0, loops({1}));
        f.click("LabelZone");
        QVERIFY(!f.find<QWidget>("gbKeyZone")->isHidden());
        f.trigger("mExt");
        // mExt closes both open choosers, and opening the key again shows both still closed.
        QVERIFY(chooser->isHidden());
        QVERIFY(f.find<QWidget>("gbKeyZone")->isHidden());
        f.openRow(0);
        QVERIFY(chooser->isHidden());
        QVERIFY(f.find<QWidget>("gbKeyZone")->isHidden());
    }

    // With every slot taken there is no current key: nothing may write.
    void fullTableShowsNoPlaceAndWritesNothing() {
        Keys f;
        r4::setGroupMask(f.image(), 0, loops({1}));
        // Every one of kKeyCount slots gets a distinct code made of the slot's low byte, its high
        // byte and 0xEE.
        for (int slot = 0; slot < region::kKeyCount; ++slot)
            f.putKey(slot, {std::uint8_t(slot), std::uint8_t(slot >> 8), 0xEE}, 0, 0);
        f.openRow(0);
        f.chooseRole(1);
        // The typed code is 01 00 00 00 00 00, byte 0 first. Its byte 2 differs from every stored
        // code, so it counts as new but has no free slot.
        f.typeCode("000000000001");
        QCOMPARE(f.editor()->title(), QString("Ключ добавлен"));
        // With no slot, the number label reads "нет места", and the zone and number labels are
        // empty.
        QCOMPARE(f.text("LabelNmb"), QString("нет места"));
        QCOMPARE(f.text("LabelZone"), QString());
        QCOMPARE(f.text("LabelIrvela"), QString());
        const r4::Image before = f.image();

        f.click("LabelZone");
        QVERIFY(f.find<QWidget>("gbKeyZone")->isHidden());
        f.click("LabelIrvela");
        QVERIFY(f.find<QWidget>("rgIrvelaNmb")->isHidden());
        // Neither chooser opens, and delete is disabled.
        QVERIFY(!f.find<QWidget>("bDelete")->isEnabled());
        // Called directly because the button is disabled; with no current key it writes nothing.
        f.form.findChild<r4::KeyEditor*>()->bDeleteClick();
        f.trigger("mExt");  // no role commit either
        QCOMPARE(f.image(), before);
    }
};

QTEST_MAIN(KeysTest)
#include "tst_keys.moc"
