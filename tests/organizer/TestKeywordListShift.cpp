// A Shift+click or Shift+arrow in the main window's keyword list after the list changed (read
// again on an activation, with or without a keyword another program took out, or sorted by a click
// on its heading) answers as Qt's own selection model does: it takes the place of the extension
// alone, the rows added with Ctrl stay selected, a row the user let go stays let go, and Delete then
// takes out of the organizer the keywords the user chose, no others.
#include "MainWindowFixture.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/MouseDriving.h"
#include "testlib/TestMain.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cListHeaders.h"

#include <QWheelEvent>
#include <QWidget>

using fw::test::TestDoubles;
using organizertest::MainWindowFixture;
using namespace organizertest;
using testlib::FixtureDb;

namespace {

int rowOf(const ListBoxControl* list, const QString& text)
{
    return int(rows(list).indexOf(text));
}

} // namespace

class TestKeywordListShift : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    qint64 m_site = 0;

    void otherProgramRuns(const QString& sql)
    {
        QString error;
        FixtureDb::query(f->databaseFile(), sql, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    QStringList organizerKeywords() const { return organizerKeywordsIn(f->databaseFile(), m_site); }

    // The user goes to another window of the program and comes back: the list is read again.
    static void goAwayAndBack(WNDMain* w)
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        testlib::activate(&other);
        testlib::activate(w);
    }

    // "kw00" to "kw39".
    static QStringList fortyKeywords()
    {
        QStringList texts;
        for (int i = 0; i < 40; ++i)
            texts.append(QStringLiteral("kw%1").arg(i, 2, 10, QLatin1Char('0')));
        return texts;
    }

    // The site's keywords stored, the window opened and the site chosen: its list filled.
    WNDMain* openOnForty(const QStringList& texts)
    {
        QList<qint64> ids;
        f->db().AddKeywords(texts, heldSite(f->db(), m_site), ids, true, DBKeyword::kCustom);
        WNDMain* w = f->open();
        clickRow(w->LSTURLs, 1);
        finishFill(w);
        return w;
    }

    // Delete takes the selected keywords (chosen) out of the organizer, and their rows out of the
    // list that showed listed: the file keeps the others.
    void deleteSelected(WNDMain* w, QStringList listed, const QStringList& chosen)
    {
        clickButton(w->AB2, QStringLiteral("Delete"));
        QTRY_COMPARE(w->LSTKeywords->RowCount(), int(listed.size() - chosen.size()));
        for (const QString& gone : chosen)
            listed.removeOne(gone);
        QTRY_COMPARE(organizerKeywords(), listed);
    }

    // The list read again ("activation", "taken out": after another program took a keyword out)
    // or sorted by a click on its heading ("heading": "kw39" first); "nothing" leaves it.
    void changeTheList(WNDMain* w, const QString& change)
    {
        MegaListbox* list = w->LSTKeywords;
        if (change == QLatin1String("activation") || change == QLatin1String("taken out")) {
            goAwayAndBack(w);
            finishFill(w);
            QTRY_VERIFY(!list->Sorting());
        } else if (change == QLatin1String("heading")) {
            QTest::mouseClick(w->HeadersKeywords, Qt::LeftButton, {}, QPoint(50, 10));
            QTRY_VERIFY(!list->Sorting());
            QCOMPARE(list->Cell(0, 0), QStringLiteral("kw39"));
        }
    }

    // A Shift+click on a keyword ("click kw10"), or Shift+Up or Shift+Down ("up", "down") times.
    static void shift(MegaListbox* list, const QString& then, int times)
    {
        if (then.startsWith(QLatin1String("click"))) {
            clickRow(list, rowOf(list, then.section(QLatin1Char(' '), 1)), Qt::ShiftModifier);
            return;
        }
        list->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(list, then == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
    }

    static QStringList selectedTexts(const ListBoxControl* list)
    {
        QStringList selected;
        for (int row = 0; row < list->RowCount(); ++row) {
            if (list->Selected(row))
                selected.append(list->Cell(row, 0));
        }
        return selected;
    }

private slots:
    void init()
    {
        TestDoubles::reset();
        f = std::make_unique<MainWindowFixture>();
        m_site = f->addSite(QStringLiteral("http://long.example"));
    }

    void cleanup() { f.reset(); }

    // A Shift+click or Shift+arrow after the list was read again (the window activated) or sorted
    // (the heading clicked) takes the place of the extension before it, as it does with nothing
    // in between: the rows from the row clicked first to the row reached, and Delete then takes
    // out of the organizer those rows only. "kw00" to "kw39"; "kw05" clicked, "kw20" Shift+clicked.
    void aShiftAfterTheListChangedTakesThePlaceOfTheExtension_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("last");
        QTest::newRow("read again, a Shift+click") << "activation"
                                                   << "click kw10"
                                                   << "kw10";
        QTest::newRow("read again, Shift+Up") << "activation"
                                              << "up"
                                              << "kw19";
        QTest::newRow("sorted, a Shift+click") << "heading"
                                               << "click kw10"
                                               << "kw10";
        // Sorted the other way: Down goes towards "kw05".
        QTest::newRow("sorted, Shift+Down") << "heading"
                                            << "down"
                                            << "kw19";
    }

    void aShiftAfterTheListChangedTakesThePlaceOfTheExtension()
    {
        QFETCH(QString, change);
        QFETCH(QString, then);
        QFETCH(QString, last);
        const QStringList texts = fortyKeywords();
        WNDMain* w = openOnForty(texts);
        MegaListbox* list = w->LSTKeywords;
        clickRow(list, 5);
        clickRow(list, 20, Qt::ShiftModifier);
        QCOMPARE(list->SelCount(), 16);

        changeTheList(w, change);
        QCOMPARE(list->SelCount(), 16);
        shift(list, then, 1);

        const int lastNumber = last.mid(2).toInt();
        QStringList expected;
        for (int i = 5; i <= lastNumber; ++i)
            expected.append(texts.at(i));
        QStringList selected = selectedTexts(list);
        selected.sort();
        QCOMPARE(selected, expected);

        deleteSelected(w, texts, expected);
    }

    // Rows added with Ctrl stay selected when the next Shift takes the place of the extension, as
    // they do in Qt's own model, whatever came between: nothing, the list read again (with a row
    // another program took out, or without), the heading clicked. "kw00" to "kw39"; "kw05" clicked,
    // "kw08" Shift+clicked, "kw20" Ctrl+clicked; then a Shift from "kw20" to last.
    void aShiftKeepsTheRowsAddedWithCtrl_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("last");
        QTest::newRow("nothing, a Shift+click") << "nothing"
                                                << "click kw23"
                                                << "kw23";
        QTest::newRow("read again, a Shift+click") << "activation"
                                                   << "click kw23"
                                                   << "kw23";
        QTest::newRow("read again, Shift+Down three times") << "activation"
                                                            << "down"
                                                            << "kw23";
        QTest::newRow("a row taken out elsewhere, read again, a Shift+click") << "taken out"
                                                                              << "click kw23"
                                                                              << "kw23";
        QTest::newRow("a row taken out elsewhere, read again, Shift+Down three times") << "taken out"
                                                                                       << "down"
                                                                                       << "kw23";
        // Sorted the other way: Down goes towards "kw00".
        QTest::newRow("sorted, Shift+Down three times") << "heading"
                                                        << "down"
                                                        << "kw17";
    }

    void aShiftKeepsTheRowsAddedWithCtrl()
    {
        QFETCH(QString, change);
        QFETCH(QString, then);
        QFETCH(QString, last);
        const QStringList texts = fortyKeywords();
        WNDMain* w = openOnForty(texts);
        MegaListbox* list = w->LSTKeywords;
        clickRow(list, 5);
        clickRow(list, 8, Qt::ShiftModifier);
        clickRow(list, 20, Qt::ControlModifier);
        QCOMPARE(list->SelCount(), 5);

        QStringList kept = texts;
        if (change == QLatin1String("taken out")) {
            otherProgramRuns(QStringLiteral("UPDATE suggested SET export=0 WHERE keyword='kw30'"));
            kept.removeOne(QStringLiteral("kw30"));
        }
        changeTheList(w, change);
        QCOMPARE(list->RowCount(), int(kept.size()));
        QCOMPARE(list->SelCount(), 5);
        shift(list, then, 3);

        const int lastNumber = last.mid(2).toInt();
        QStringList expected = texts.mid(5, 4);
        for (int i = std::min(20, lastNumber); i <= std::max(20, lastNumber); ++i)
            expected.append(texts.at(i));
        QStringList selected = selectedTexts(list);
        selected.sort();
        expected.sort();
        QCOMPARE(selected, expected);

        deleteSelected(w, kept, expected);
    }

    // A row the user let go (clicked, then Ctrl+clicked again: nothing selected) stays let go
    // through a sort or a reading: a Shift+click four rows on from it selects those rows and the
    // row let go (the anchor), as Qt's view does, and no row that came to its old place. "kw00" to
    // "kw39"; "kw05" clicked and let go.
    void aRowLetGoStaysLetGo_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("sorted") << "heading";
        QTest::newRow("read again") << "activation";
    }

    void aRowLetGoStaysLetGo()
    {
        QFETCH(QString, change);
        const QStringList texts = fortyKeywords();
        WNDMain* w = openOnForty(texts);
        MegaListbox* list = w->LSTKeywords;
        clickRow(list, 5);
        clickRow(list, 5, Qt::ControlModifier);
        QCOMPARE(list->SelCount(), 0);
        changeTheList(w, change);
        QCOMPARE(list->SelCount(), 0);
        const int anchor = rowOf(list, QStringLiteral("kw05"));
        const int to = anchor >= 4 ? anchor - 4 : anchor + 4;
        clickRow(list, to, Qt::ShiftModifier);
        QStringList expected;
        for (int row = std::min(anchor, to); row <= std::max(anchor, to); ++row)
            expected.append(list->Cell(row, 0));
        QCOMPARE(selectedTexts(list), expected);
        deleteSelected(w, texts, expected);
    }

    // Another program renames every keyword of the site while the user is in another window: the
    // activation reads the list anew, no row is current (no keyword the list showed is left), and
    // the list stays scrolled where the wheel left it. A Shift+arrow then starts as Qt's view starts
    // without a current row: Shift+Down selects the first row alone and shows it, a second the first
    // two; Shift+Up selects the first row. Delete takes out those keywords only. A window 400 pixels
    // high; "kw03" clicked, the list scrolled by notches of the wheel.
    void aShiftAfterEveryKeywordWasRenamedStartsAtTheFirstRow_data()
    {
        QTest::addColumn<int>("notches");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("last");
        QTest::newRow("three notches, Shift+Down") << 3 << true << 1 << 0;
        QTest::newRow("three notches, Shift+Down twice") << 3 << true << 2 << 1;
        QTest::newRow("five notches, Shift+Up twice") << 5 << false << 2 << 0;
    }

    void aShiftAfterEveryKeywordWasRenamedStartsAtTheFirstRow()
    {
        QFETCH(int, notches);
        QFETCH(bool, down);
        QFETCH(int, times);
        QFETCH(int, last);
        const QStringList texts = fortyKeywords();
        WNDMain* w = openOnForty(texts);
        w->resize(w->width(), 400);
        QCoreApplication::processEvents();
        MegaListbox* list = w->LSTKeywords;
        clickRow(list, 3);
        QVERIFY(list->hasFocus());
        QWidget* viewport = list->viewport();
        for (int i = 0; i < notches; ++i) {
            QWheelEvent notch(QPointF(20, 20), QPointF(viewport->mapToGlobal(QPoint(20, 20))), QPoint(),
                              QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &notch);
        }
        const int top = notches * QApplication::wheelScrollLines();
        QCOMPARE(list->ScrollPosition(), top);

        otherProgramRuns(QStringLiteral("UPDATE suggested SET keyword='renamed '||keyword WHERE urlid=%1").arg(m_site));
        QStringList renamed;
        for (const QString& text : texts)
            renamed.append(QStringLiteral("renamed ") + text);
        goAwayAndBack(w);
        finishFill(w);
        QCOMPARE(rows(list), renamed);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->SelCount(), 0);
        QCOMPARE(list->currentIndex().row(), -1);
        QCOMPARE(list->ScrollPosition(), top);

        for (int i = 0; i < times; ++i)
            QTest::keyClick(list, down ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
        const QStringList chosen = renamed.mid(0, last + 1);
        QCOMPARE(selectedTexts(list), chosen);
        QCOMPARE(list->ScrollPosition(), 0);
        deleteSelected(w, renamed, chosen);
    }

    // A Ctrl+double click (two clicks quick enough to be one) toggles its keyword once, as Qt's
    // view does; the double click opens the editor on the first selected row, and Delete then
    // takes out the keywords chosen. "kw05" clicked, "kw08" Shift+clicked.
    void aCtrlDoubleClickTogglesItsKeywordOnce_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("a keyword not selected is added") << 11 << QStringList{"kw05", "kw06", "kw07", "kw08", "kw11"};
        QTest::newRow("a selected keyword is let go") << 6 << QStringList{"kw05", "kw07", "kw08"};
    }

    void aCtrlDoubleClickTogglesItsKeywordOnce()
    {
        QFETCH(int, row);
        QFETCH(QStringList, chosen);
        const QStringList texts = fortyKeywords();
        WNDMain* w = openOnForty(texts);
        MegaListbox* list = w->LSTKeywords;
        clickRow(list, 5);
        clickRow(list, 8, Qt::ShiftModifier);
        if (row >= list->viewport()->height() / list->RowHeight())
            list->setScrollPosition(row);
        testlib::doubleClick(list->viewport(), cellPoint(*list, row), Qt::ControlModifier);
        QCOMPARE(selectedTexts(list), chosen);
        QVERIFY(list->ActiveCell());
        QCOMPARE(list->EditRow(), 5);
        QTest::keyClick(list->ActiveCell(), Qt::Key_Escape);
        QVERIFY(!list->ActiveCell());
        deleteSelected(w, texts, chosen);
    }
};

POMRITH_TEST(TestKeywordListShift)
#include "TestKeywordListShift.moc"
