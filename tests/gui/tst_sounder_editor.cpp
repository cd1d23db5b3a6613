/*
 * Checks the sound-alarm editor opened from "mZO": its layout, how it shows the sounder records of
 * the image, and when it writes them back. Tab 0 edits the relay record at 0x2BEB, and tabs 1 to 3
 * edit the records at 0x2BC7, 0x2BD3 and 0x2BDF. The offsets used here give each 12-byte record an
 * 8-byte loop mask, then fault, alarm and fire durations, then a flag byte. Duration items, loop
 * boxes and the relay's tamper box store on click, while the other flag boxes store only when
 * "mExt" clears the desktop. Loop boxes are enabled only for the loops of the placed loop modules.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "form_fixture.h"
#include "widget_helpers.h"

using r4::test::Form;

class SounderEditorTest : public QObject {
    Q_OBJECT

    static QTabWidget* tabs(Form& f) { return f.find<QTabWidget>("TabbedNotebook4"); }
    static QCheckBox* box(Form& f, const QString& name) { return f.find<QCheckBox>(name); }
    // Loop box n is named cbZO<n>, n from 1 to 64, and maps to bit (n-1)%8 of mask byte (n-1)/8;
    // loop 10 is bit 1 of byte 1.
    static QCheckBox* loop(Form& f, int n) { return box(f, QString("cbZO%1").arg(n)); }
    // Reads the checked button of the QButtonGroup inside the named group box; the result is null
    // when no item is checked.
    static QRadioButton* checkedItem(Form& f, const QString& group) {
        return qobject_cast<QRadioButton*>(
            f.find<QGroupBox>(group)->findChild<QButtonGroup*>()->checkedButton());
    }
    // Clicks the item whose caption matches exactly, so the editor's own click handling runs; a
    // caption that is not found fails the test.
    static void choose(Form& f, const QString& group, const QString& caption) {
        for (auto* item : f.find<QGroupBox>(group)->findChildren<QRadioButton*>())
            if (item->text() == caption) return QTest::mouseClick(item, Qt::LeftButton);
        QFAIL(qPrintable("no item " + caption));
    }
    // Copies count bytes of the form's image, starting at offset from.
    static QByteArray bytes(Form& f, int from, int count) {
        return r4::test::imageBytes(f.form.image(), std::size_t(from), count);
    }

  private slots:
    // No module is placed, so this checks only the static layout.
    void panelControls() {
        Form f;
        QCOMPARE(f.find<QGroupBox>("gbZO")->title(), QString("Звуковые оповещатели"));
        QCOMPARE(f.find<QAction>("mZO")->text(), QString("&ЗО"));  // Alt+З
        QStringList captions;
        for (int t = 0; t < tabs(f)->count(); ++t) captions << tabs(f)->tabText(t);
        QCOMPARE(captions, QStringList({"Реле СЗО", "ВЗО на МЦ-4", "ЗО на БИ-4 (шлейфы 1-32)",
                                        "ЗО на БИ-4 (шлейфы 33-64)"}));
        // Duration groups of each tab: alarm, fire, fault.
        const char* groups[4][3] = {{"RadioGroup6", "RadioGroup16", "RadioGroup17"},
                                    {"RadioGroup18", "RadioGroup19", "RadioGroup20"},
                                    {"RadioGroup21", "RadioGroup22", "RadioGroup24"},
                                    {"RadioGroup25", "RadioGroup26", "RadioGroup27"}};
        // Compared in findChildren order, so reordering the form's items fails this check.
        const QStringList items = {"отключено", "1 сек.", "5 сек.", "10 сек.", "30 сек.",
                                   "1 мин.",    "2 мин.", "3 мин.", "4 мин.",  "без ограничения"};
        const QStringList titles = {"При тревоге", "При пожаре", "При неисправности"};
        for (int t = 0; t < 4; ++t)
            for (int g = 0; g < 3; ++g) {
                auto* group = f.find<QGroupBox>(groups[t][g]);
                QCOMPARE(group->title(), titles[g]);
                QVERIFY(tabs(f)->widget(t)->isAncestorOf(group));
                QStringList texts;
                for (auto* item : group->findChildren<QRadioButton*>()) texts << item->text();
                QCOMPARE(texts, items);
            }
        // Flag boxes by tab, bits 0..4.
        const char* flags[4][5] = {
            {nullptr, nullptr, nullptr, "CheckBox76", "CheckBox77"},
            {"CheckBox78", "CheckBox79", "CheckBox80", "CheckBox81", "CheckBox82"},
            {"CheckBox85", "CheckBox86", "CheckBox87", "CheckBox83", "CheckBox84"},
            {"CheckBox90", "CheckBox91", "CheckBox92", "CheckBox88", "CheckBox89"}};
        // Indexed by bit; the double spaces and the trailing space are part of the form's
        // captions.
        const QStringList flagCaptions = {
            "Дублировать работу реле СЗО при тревоге",
            "Дублировать работу реле СЗУ при пожаре",
            "Дублировать работу реле СЗУ при неисправности",
            "Сработка  тампера МЦ-4 воспринимается, как неисправность ",
            "Сработка  тампера БИ-4 воспринимается, как неисправность ",
        };
        for (int t = 0; t < 4; ++t) {
            // Tab 0 has only the two tamper boxes, bits 3 and 4; the nullptr entries skip bits 0
            // to 2 there.
            QCOMPARE(tabs(f)->widget(t)->findChildren<QCheckBox*>().size(), t == 0 ? 2 : 5);
            for (int bit = 0; bit < 5; ++bit)
                if (flags[t][bit]) {
                    QCOMPARE(box(f, flags[t][bit])->text(), flagCaptions[bit]);
                    QVERIFY(tabs(f)->widget(t)->isAncestorOf(box(f, flags[t][bit])));
                }
        }
        // With no loop module placed, all 64 loop boxes must be disabled.
        for (int n = 1; n <= 64; ++n) {
            QCOMPARE(loop(f, n)->text(), QString::number(n));
            QVERIFY(!loop(f, n)->isEnabled());
        }
        QCOMPARE(f.find<QPushButton>("Button6")->text(), QString("Выделить"));
        QCOMPARE(f.find<QPushButton>("Button8")->text(), QString("Очистить"));
    }

    void openingShowsTheRecordsAndWritesNothing() {
        Form f;
        // МШС1 in slot 1 makes loops 1 to 8 available.
        f.placeModule(1, "МШС1");
        r4::Image& image = f.form.image();
        // 0x81 sets bits 0 and 7 of the first mask byte, which are loops 1 and 8.
        image.setByte(0x2BEB, 0x81);  // relay record, loops 1 and 8
        // 45 lies between 30 s and 1 min and is shown as "1 мин."; the image keeps 45.
        image.setByte(0x2BF3, 45);    // relay, fault
        image.setByte(0x2BF4, 255);   // relay, alarm
        // 241, above the 240 of "4 мин.", shows as "без ограничения", like 255.
        image.setByte(0x2BF5, 241);   // relay, fire
        // Bit 3 is the panel tamper box CheckBox76; bit 4, CheckBox77, stays clear.
        image.setByte(0x2BF6, 0x08);  // relay flags: panel tamper
        // 0x15 sets bits 0, 2 and 4, which are CheckBox78, CheckBox80 and CheckBox82 on tab 1.
        image.setByte(0x2BD2, 0x15);  // record 0 flags: bits 0, 2, 4
        f.form.ClearDesktop();
        const r4::Image before = image;
        f.trigger("mZO");
        // Opening the editor must leave every byte as it was, including the 45 that no item
        // matches.
        QVERIFY(image == before);
        QCOMPARE(tabs(f)->currentIndex(), 0);
        QCOMPARE(checkedItem(f, "RadioGroup17")->text(), QString("1 мин."));
        QCOMPARE(checkedItem(f, "RadioGroup6")->text(), QString("без ограничения"));
        QCOMPARE(checkedItem(f, "RadioGroup16")->text(), QString("без ограничения"));
        // Record 0's alarm byte was never set, so tab 1's alarm group shows "отключено".
        QCOMPARE(checkedItem(f, "RadioGroup18")->text(), QString("отключено"));
        QVERIFY(box(f, "CheckBox76")->isChecked());
        QVERIFY(!box(f, "CheckBox77")->isChecked());
        QVERIFY(box(f, "CheckBox78")->isChecked());
        QVERIFY(!box(f, "CheckBox79")->isChecked());
        QVERIFY(box(f, "CheckBox80")->isChecked());
        QVERIFY(box(f, "CheckBox82")->isChecked());
        for (int n = 1; n <= 64; ++n) {
            QCOMPARE(loop(f, n)->isChecked(), n == 1 || n == 8);
            // Only the loops of the placed МШС1 are enabled.
            QCOMPARE(loop(f, n)->isEnabled(), n <= 8);
        }
        // Leaving without choosing keeps 45; another item is stored at once.
        f.trigger("mExt");
        QCOMPARE(image.byte(0x2BF3), 45);
        f.trigger("mZO");
        // Choosing an item stores its seconds at once: "2 мин." puts 120 in the relay's fault
        // byte.
        choose(f, "RadioGroup17", "2 мин.");
        QCOMPARE(image.byte(0x2BF3), 120);
        // RadioGroup27 is the fault group of tab 3, at record 2's offset 0x2BDF + 8.
        choose(f, "RadioGroup27", "отключено");  // record 2, fault
        QCOMPARE(image.byte(0x2BE7), 0);
        // RadioGroup22 is the fire group of tab 2, at record 1's offset 0x2BD3 + 10.
        choose(f, "RadioGroup22", "5 сек.");  // record 1, fire
        QCOMPARE(image.byte(0x2BDD), 5);
    }

    void loopBoxesFollowTheActiveTab() {
        Form f;
        f.placeModule(1, "МШС1");
        // With МШС1 and МШС2 placed, loops 1 to 16 are available.
        f.placeModule(2, "МШС2");
        f.form.image().setByte(0x2BC7, 0x06);  // record 0: loops 2 and 3
        f.trigger("mZO");
        // The editor opens on tab 0, and the click sets loop 1 in the relay mask at once.
        QTest::mouseClick(loop(f, 1), Qt::LeftButton);
        QCOMPARE(f.form.image().byte(0x2BEB), 0x01);
        tabs(f)->setCurrentIndex(1);
        // Entering tab 1 loads record 0's mask 0x06 (loops 2 and 3) into the same 64 boxes.
        for (int n = 1; n <= 64; ++n) QCOMPARE(loop(f, n)->isChecked(), n == 2 || n == 3);
        tabs(f)->setCurrentIndex(2);
        // Loop 10 on tab 2 is bit 1 of record 1's second mask byte, at 0x2BD3 + 1.
        QTest::mouseClick(loop(f, 10), Qt::LeftButton);
        QCOMPARE(f.form.image().byte(0x2BD4), 0x02);
        // A tab change stores nothing.
        QCOMPARE(f.form.image().byte(0x2BC7), 0x06);
        QCOMPARE(f.form.image().byte(0x2BEB), 0x01);
    }

    void tamperBoxesOfTheRelayStoreAtOnceTheOthersAtClearing() {
        Form f;
        // All flag bits start set, so each click clears exactly one bit.
        f.form.image().setByte(0x2BF6, 0xFF);
        f.form.image().setByte(0x2BD2, 0xFF);
        f.trigger("mZO");
        QTest::mouseClick(box(f, "CheckBox76"), Qt::LeftButton);
        // 0xFF minus bit 3 gives 0xF7, which is stored without leaving the editor.
        QCOMPARE(f.form.image().byte(0x2BF6), 0xF7);
        tabs(f)->setCurrentIndex(1);
        QTest::mouseClick(box(f, "CheckBox81"), Qt::LeftButton);
        QTest::mouseClick(box(f, "CheckBox78"), Qt::LeftButton);
        // The tab 1 boxes for bits 3 and 0 are not stored yet.
        QCOMPARE(f.form.image().byte(0x2BD2), 0xFF);
        f.trigger("mExt");
        // Clearing stores them: 0xFF minus bits 0 and 3 gives 0xF6.
        QCOMPARE(f.form.image().byte(0x2BD2), 0xF6);
        // The relay's repeat bits and the unused bits are never touched.
        QCOMPARE(f.form.image().byte(0x2BF6), 0xF7);
        // "mExt" also hides the editor.
        QVERIFY(f.find<QGroupBox>("gbZO")->isHidden());
    }

    void slotChangeReenablesLoopBoxes() {
        Form f;
        f.placeModule(1, "МШС1");
        f.trigger("mZO");
        QVERIFY(!loop(f, 9)->isEnabled());
        // Placing a module while the editor is shown enables its loops at once (9 to 16 for МШС2)
        // and keeps the editor shown.
        f.placeModule(2, "МШС2");
        QVERIFY(loop(f, 9)->isEnabled());
        QVERIFY(!f.find<QGroupBox>("gbZO")->isHidden());
    }
};

QTEST_MAIN(SounderEditorTest)
#include "tst_sounder_editor.moc"
