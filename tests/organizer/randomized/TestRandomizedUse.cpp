// The user's commands in random order through the real main window (Add, rename, Delete, Duplicate,
// an import of a keyword list, a bulk change in the tools window, the window's activation, another
// site chosen, a site renamed or deleted, Cancel of a wait) while another program, on a thread of
// its own, takes the project file for short times, adds and deletes keywords of its own, so SQLite
// gives their ids again, moves them to the other site under the same id, and adds, deletes and
// renames sites (the user's too).
//
// After every command the file must hold what the user's acknowledged commands left (UserKeywords),
// and at checkpoints, with the other program at rest: the list as the user's commands left it, the
// list read again against the file, no lock left and an intact file.
//
// The run prints its seed; POMRITH_RANDOM_SEED replays it: the same choices, as far as the window
// answers as it did (the threads' timing differs from run to run). POMRITH_RANDOM_STEPS sets how
// many commands run at most; the run also ends after kBudgetMs, or after POMRITH_RANDOM_BUDGET_MS
// milliseconds when that is set (a longer run, with POMRITH_RANDOM_STEPS raised). A failure prints
// the commands that led to it; POMRITH_RANDOM_LOG prints all of a run that passed.

#include "RandomizedDriving.h"
#include "UserKeywords.h"
#include "app/TBMain.h"
#include "app/WorkProgress.h"
#include "organizer/MainWindowFixture.h"
#include "organizer/WNDImportKeywords.h"
#include "testlib/OtherProgram.h"
#include "testlib/OtherProgramAtWork.h"
#include "testlib/TestMain.h"
#include "tools/WNDTools.h"
#include "ui/controls/TigerButton.h"
#include "ui/floating/FWPushbutton.h"
#include "ui/lists/MegaListbox.h"
#include "ui/text/SpellCheckEditField.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <random>

using fw::test::TestDoubles;
using namespace organizertest;
using namespace randomized;
using Job = testlib::OtherProgramAtWork::Job;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kMaxSteps = 150;
#else
constexpr int kMaxSteps = 400;
#endif
// However slow the machine, the run stops taking commands after this and holds its last checkpoint,
// unless POMRITH_RANDOM_BUDGET_MS asks for another time.
constexpr qint64 kBudgetMs = 40000;
constexpr int kStepsPerCheckpoint = 12;
// How long the window may take to settle once the file is at rest: a re-read cut short by a lock
// tries again within a few seconds.
constexpr int kSettleMs = 20000;

const QRegularExpression kNewKeyword(QStringLiteral("^New Keyword \\d+$"));

} // namespace

class TestRandomizedUse : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<testlib::OtherProgramAtWork> m_other;
    QPointer<WNDMain> m_window;
    QPointer<WNDTools> m_tools;
    QTemporaryDir m_files;
    std::mt19937_64 m_random;
    UserKeywords m_user;
    qint64 m_sites[2] = {0, 0};
    qint64 m_site = 0;
    int m_step = 0;
    int m_names = 0;
    QStringList m_log;
    QString m_failure;
    // Cancel of a wait: the next progress that comes up during a command is cancelled this long
    // after it appeared (-1: none is).
    int m_cancelAfterMs = -1;
    bool m_cancelled = false;
    qsizetype m_messagesBefore = 0;
    // The keywords the other program moved to the second site that no command of the user's on
    // that site may have reached since: each must stay there as it was moved.
    QSet<qint64> m_movedReached;

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    QString newName(const char* stem) { return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(++m_names); }

    qint64 m_start = 0;
    // The user's commands and what the other program did meanwhile, in the order they were done.
    void log(const QString& line)
    {
        if (m_other) {
            for (const auto& [at, done] : m_other->takeDone())
                m_log.append(QStringLiteral("    [%1 ms] %2").arg(at - m_start).arg(done));
        }
        m_log.append(
            QStringLiteral("%1 [%2 ms]: %3").arg(m_step).arg(QDateTime::currentMSecsSinceEpoch() - m_start).arg(line));
    }

    // The first failed check ends the run; what led to it is in the log.
    void fail(const QString& check, const QString& what)
    {
        if (!m_failure.isEmpty())
            return;
        m_failure = QStringLiteral("step %1, %2: %3").arg(m_step).arg(check, what);
        log(QStringLiteral("fails: ") + check);
    }
    bool failed() const { return !m_failure.isEmpty() || QTest::currentTestFailed(); }

    MegaListbox* list() const { return m_window->LSTKeywords; }
    QString file() const { return f->databaseFile(); }

    QMap<qint64, StoredKeyword> stored()
    {
        QString error;
        const QMap<qint64, StoredKeyword> keywords = readStoredKeywords(file(), &error);
        if (!error.isEmpty())
            fail(QStringLiteral("reading the file"), error);
        return keywords;
    }

    // What the user was told during the command, but that a site row's site is gone: the other
    // program renames the user's sites too, and the keyword commands answer for their keywords.
    QStringList newMessages() const
    {
        QStringList told;
        for (const QString& message : TestDoubles::messageTexts().mid(m_messagesBefore)) {
            if (!isSiteGone(message))
                told.append(message);
        }
        return told;
    }
    static bool isSiteGone(const QString& message)
    {
        const QString text = DBKeyword::kSiteGone();
        return message.startsWith(text.section(QStringLiteral("%1"), 0, 0))
            && message.endsWith(text.section(QStringLiteral("%1"), 1));
    }
    // Whether the user was told, since the command began, that the site of this address is gone.
    bool toldSiteGone(const QString& url) const
    {
        return TestDoubles::messageTexts().mid(m_messagesBefore).contains(DBKeyword::kSiteGone().arg(url));
    }

    // ---------------------------------------------------------------------------------------------
    // The other program

    void maybeDisturb()
    {
        // The other program works beside the user, not hours behind.
        const int jobs = chance(0.6) && m_other->pending() < 3 ? between(1, 2) : 0;
        for (int i = 0; i < jobs; ++i) {
            Job job;
            const int kind = between(0, 27);
            job.kind = kind < 3 ? Job::HoldRead
                : kind < 6      ? Job::HoldWrite
                : kind < 9      ? Job::HoldAll
                : kind < 15     ? Job::Add
                : kind < 20     ? Job::DeleteNewest
                : kind < 22     ? Job::MoveNewest
                : kind < 24     ? Job::AddSite
                : kind < 25     ? Job::DeleteSite
                                : Job::RenameSite;
            // A rename reaches the other program's sites only: a command on a site renamed while it
            // runs may be stored although its rows go with the site's row, which this run's model of
            // the user's keywords can't yet tell from a command refused.
            job.afterMs = between(0, 200);
            job.holdMs = chance(0.1) ? between(1200, 2600) : between(20, 400);
            m_other->post(job);
            // A keyword the other program adds it often deletes again soon, or moves to the other
            // site, while the window may list it still: the next keyword stored gets its id, or
            // the moved keyword keeps it.
            if (job.kind == Job::Add && chance(0.6))
                m_other->post({chance(0.6) ? Job::DeleteNewest : Job::MoveNewest, between(100, 800), 0});
        }
        if (jobs)
            log(QStringLiteral("the other program is given %1 job(s)").arg(jobs));
    }

    // Jobs for the other program, beside the user's next command; a command that writes may meet
    // a long hold, which the user cancels.
    void disturb(bool writes)
    {
        if (writes && chance(0.12))
            planCancel();
        else
            maybeDisturb();
    }

    // A long hold of the write lock with the user's Cancel of the wait it causes.
    void planCancel()
    {
        m_other->post({chance(0.5) ? Job::HoldWrite : Job::HoldAll, 0, between(1500, 2500)});
        m_cancelAfterMs = between(0, 600);
        log(QStringLiteral("the other program holds the file; the user cancels a wait after %1 ms")
                .arg(m_cancelAfterMs));
    }

    // Clicks Cancel of the progress that came up, once it has been up for the planned time.
    void watchForProgress(QTimer& look, QElapsedTimer& upFor)
    {
        connect(&look, &QTimer::timeout, this, [this, &upFor] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (m_cancelAfterMs < 0 || m_cancelled || !progress || !progress->isVisible()) {
                if (!progress)
                    upFor.invalidate();
                return;
            }
            if (!upFor.isValid())
                upFor.start();
            if (upFor.elapsed() < m_cancelAfterMs)
                return;
            auto* button = progress->findChild<QPushButton*>();
            if (!button)
                return;
            m_cancelled = true;
            QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(progress, button->rect().center()));
        });
        look.start(5);
    }

    // ---------------------------------------------------------------------------------------------
    // The user's commands

    void selectRows(int count)
    {
        const int rows = list()->RowCount();
        // The other program's rows more often than their share: it deletes them under the user.
        QList<int> others;
        for (int row = 0; row < rows; ++row) {
            if (testlib::OtherProgramAtWork::isItsText(list()->Cell(row, 0)))
                others.append(row);
        }
        QList<int> picked;
        for (int i = 0; i < count && i < rows; ++i) {
            const int row = !others.isEmpty() && chance(0.35) ? others.at(between(0, int(others.size()) - 1))
                                                              : between(0, rows - 1);
            if (!picked.contains(row))
                picked.append(row);
        }
        for (int i = 0; i < picked.size(); ++i) {
            bringIntoView(list(), picked.at(i));
            clickRow(list(), picked.at(i), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }
    }

    QList<ListedRow> selectedRows() const
    {
        QList<ListedRow> rows;
        for (int row = 0; row < list()->RowCount(); ++row) {
            if (list()->Selected(row))
                rows.append({list()->CellTag(row, 0).toLongLong(), list()->Cell(row, 0)});
        }
        return rows;
    }

    // Ends an in-place edit, typing text first when it is given; false when no editor is open.
    bool endEdit(const QString& text)
    {
        QLineEdit* editor = list()->ActiveCell();
        if (!editor)
            return false;
        if (!text.isEmpty()) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit is stored on a later turn.
        return QTest::qWaitFor([this] { return !list()->ActiveCell() && list()->EditsUnderWay().isEmpty(); }, 10000);
    }

    // A rename of the row that showed (id, was) to text has ended: the model follows what the
    // window acknowledged, and a rename that reached another keyword, or was shown as stored while
    // the file has something else, fails.
    void renamed(qint64 id, const QString& was, const QString& text)
    {
        const QList<ListedRow> rows = listed(list());
        const bool shown = rows.contains(ListedRow{id, text});
        const bool acknowledged = shown && newMessages().isEmpty();
        const QMap<qint64, StoredKeyword> file = stored();
        const QString inFile = file.contains(id) ? file.value(id).text : QString();
        log(QStringLiteral("rename %1 to \"%2\": %3, file has \"%4\"")
                .arg(describe(id, was), text, acknowledged ? QStringLiteral("acknowledged") : QStringLiteral("not"),
                     inFile));
        if (m_user.has(id)) {
            const UserKeywords::Keyword keyword = m_user.at(id);
            if (keyword.text == was) {
                if (acknowledged)
                    m_user.rename(id, text);
            } else if (keyword.texts.contains(was)) {
                // A row that still showed the keyword's earlier text: either answer is the keyword's.
                if (inFile == text)
                    m_user.rename(id, text);
            } else if (inFile == text) {
                fail(QStringLiteral("a rename reaches only its own keyword"),
                     QStringLiteral("renaming the row %1 renamed the keyword %2")
                         .arg(describe(id, was), describe(id, keyword.text)));
            }
            return;
        }
        // The other program's keyword, or one gone.
        if (acknowledged && inFile != text)
            fail(QStringLiteral("an acknowledged rename is stored"),
                 QStringLiteral("the row %1 shows \"%2\", the file has %3")
                     .arg(describe(id, was), text,
                          file.contains(id) ? describe(id, inFile) : QStringLiteral("no keyword")));
        else if (!acknowledged && inFile == text)
            fail(QStringLiteral("nothing refused is stored"),
                 QStringLiteral("the rename of %1 to \"%2\" was not acknowledged, yet stored")
                     .arg(describe(id, was), text));
        else if (acknowledged)
            m_user.takeOver(id, file.value(id).site, was, text, file.value(id).organizer);
    }

    void add()
    {
        const QList<ListedRow> before = listed(list());
        clickButton(m_window->AB2, QStringLiteral("Add"));
        ListedRow added;
        const auto findAdded = [&] {
            for (const ListedRow& row : listed(list())) {
                if (!before.contains(row) && kNewKeyword.match(row.text).hasMatch())
                    added = row;
            }
            return added.id != 0;
        };
        // An Add neither refused nor cancelled shows its row, if not at once then once the list
        // read meanwhile is shown.
        // However slow the machine: the wait ends as soon as the row is there.
        if (!findAdded() && newMessages().isEmpty() && !m_cancelled)
            (void)QTest::qWaitFor([&] { return findAdded() || m_window->SelectedURLId() != m_site; }, kSettleMs);
        if (added.id == 0) {
            log(QStringLiteral("add: no row (%1)").arg(newMessages().join(QStringLiteral(" | "))));
            return;
        }
        log(QStringLiteral("add: %1").arg(describe(added.id, added.text)));
        m_user.add(added.id, m_site, added.text);
        // The editor opens on the new row, at once or once the list read again is shown; unless the
        // site's row went meanwhile (the other program renamed the site), and its rows with it.
        if (!QTest::qWaitFor([this] { return list()->ActiveCell() || m_window->SelectedURLId() != m_site; }, 10000)) {
            fail(QStringLiteral("an Add opens its editor"),
                 QStringLiteral("no editor on %1").arg(describe(added.id, added.text)));
            return;
        }
        if (!list()->ActiveCell()) {
            log(QStringLiteral("add: the site's row went"));
            return;
        }
        const int row = list()->EditRow();
        if (list()->CellTag(row, 0).toLongLong() != added.id) {
            fail(QStringLiteral("an Add opens its editor"),
                 QStringLiteral("the editor is on %1, not on the new %2")
                     .arg(describe(list()->CellTag(row, 0).toLongLong(), list()->Cell(row, 0)),
                          describe(added.id, added.text)));
            return;
        }
        m_messagesBefore = TestDoubles::messages().size();
        const QString name = chance(0.6) ? newName("kw") : QString();
        endEdit(name);
        if (!name.isEmpty())
            renamed(added.id, added.text, name);
    }

    void rename()
    {
        if (list()->RowCount() == 0)
            return;
        selectRows(1);
        if (list()->SelCount() != 1)
            return;
        pressKey(list(), Qt::Key_Return);
        if (!list()->ActiveCell())
            return;
        const int row = list()->EditRow();
        const qint64 id = list()->CellTag(row, 0).toLongLong();
        const QString was = list()->Cell(row, 0);
        const QString name = newName("kw");
        endEdit(name);
        renamed(id, was, name);
    }

    void takeOut()
    {
        if (list()->RowCount() == 0)
            return;
        selectRows(chance(0.6) ? 1 : between(2, 3));
        const QList<ListedRow> selected = selectedRows();
        if (selected.size() == 1 && chance(0.5))
            pressKey(list(), Qt::Key_Backspace);
        else
            clickButton(m_window->AB2, QStringLiteral("Delete"));
        const QList<ListedRow> rows = listed(list());
        const QMap<qint64, StoredKeyword> file = stored();
        QStringList gone;
        for (const ListedRow& row : selected) {
            if (rows.contains(row))
                continue;
            gone.append(describe(row.id, row.text));
            // A row that showed the user's keyword took it out; one that showed another keyword
            // under its id must not have. A row that still showed an earlier text of the keyword
            // (the list not yet read again after a change) is no longer the keyword: either
            // answer is the keyword's.
            if (!m_user.has(row.id) || !m_user.at(row.id).texts.contains(row.text))
                continue;
            if (row.text == m_user.at(row.id).text || !file.value(row.id).organizer)
                m_user.takeOut(row.id);
        }
        log(QStringLiteral("delete %1 row(s): %2 gone").arg(selected.size()).arg(gone.join(QStringLiteral(", "))));
    }

    void duplicate()
    {
        if (list()->RowCount() == 0)
            return;
        selectRows(between(1, 2));
        const QList<ListedRow> before = listed(list());
        QVERIFY(choose(QStringLiteral("FilekDuplicate")));
        QStringList copies;
        for (const ListedRow& row : listed(list())) {
            if (before.contains(row) || !row.text.contains(QStringLiteral(" copy")))
                continue;
            copies.append(describe(row.id, row.text));
            m_user.add(row.id, m_site, row.text);
        }
        log(QStringLiteral("duplicate: %1").arg(copies.join(QStringLiteral(", "))));
    }

    void import()
    {
        QStringList keywords;
        const int count = between(1, 4);
        for (int i = 0; i < count; ++i)
            keywords.append(newName("imp"));
        QStringList fresh = keywords;
        // A keyword the site has already is skipped, in the organizer or not.
        const QList<qint64> own = m_user.idsOf(m_site);
        if (!own.isEmpty() && chance(0.4))
            keywords.insert(between(0, int(keywords.size())), m_user.at(own.at(between(0, int(own.size()) - 1))).text);
        const QString path = m_files.filePath(QStringLiteral("list%1.txt").arg(m_step));
        QVERIFY(testlib::FixtureDb::setBytes(path, keywords.join(QLatin1Char('\n')).toUtf8()));
        TestDoubles::setNextFilePath(path);
        QVERIFY(choose(QStringLiteral("FileImportKeywords")));
        QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->FWPushbutton1, Qt::LeftButton, {}, QPoint(40, 11));
        const bool refused = !newMessages().isEmpty();
        if (sheet)
            testlib::closeWindow(sheet);

        // One unit: all of them or none.
        const QMap<qint64, StoredKeyword> file = stored();
        QMap<QString, QList<qint64>> found;
        for (const StoredKeyword& keyword : file) {
            if (keyword.site == m_site && fresh.contains(keyword.text))
                found[keyword.text].append(keyword.id);
        }
        log(QStringLiteral("import %1: %2 stored%3")
                .arg(keywords.join(QStringLiteral(", ")))
                .arg(found.size())
                .arg(refused ? QStringLiteral(", told: ") + newMessages().join(QStringLiteral(" | ")) : QString()));
        if (!found.isEmpty() && found.size() != fresh.size())
            fail(QStringLiteral("an import is kept whole or not at all"),
                 QStringLiteral("%1 of %2 keywords stored").arg(found.size()).arg(fresh.size()));
        else if (!found.isEmpty() && refused)
            fail(QStringLiteral("nothing refused is stored"), QStringLiteral("the import was refused, yet stored"));
        else if (found.isEmpty() && !refused && !m_cancelled)
            fail(QStringLiteral("an acknowledged import is stored"),
                 QStringLiteral("none of its keywords is in the file"));
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            for (qint64 id : *it)
                m_user.add(id, m_site, it.key());
        }
    }

    void bulkChange()
    {
        const BulkChange& change = BulkChange::all().at(between(0, int(BulkChange::all().size()) - 1));
        // The scope is what the list shows once it is whole: with the other program at rest, the
        // tools window reads the file; then the other program goes on beside the change.
        m_other->waitIdle();
        QToolButton* tools = qobject_cast<QToolButton*>(
            m_window->TBMain1->widgetForAction(m_window->TBMain1->ToolItem2));
        QVERIFY(tools);
        // A site row whose site another program renamed goes when Tools is clicked, and no tools
        // window opens for it: the user chooses the site under its new address and clicks again.
        for (int tries = 0; tries < 3; ++tries) {
            const qsizetype before = TestDoubles::messages().size();
            QTest::mouseClick(tools, Qt::LeftButton);
            const QStringList told = TestDoubles::messageTexts().mid(before);
            if (std::none_of(told.cbegin(), told.cend(), isSiteGone))
                break;
            log(QStringLiteral("tools: the site's row went"));
            selectSite(m_site);
        }
        m_tools = WNDTools::instance();
        testlib::activate(m_tools);
        if (!QTest::qWaitFor(
                [this] {
                    return UserKeywords::checkListIsFile(listed(m_tools->LSTKeywords), stored(), m_site).isEmpty()
                        && !m_tools->KeywordsFilling();
                },
                kSettleMs))
            return fail(QStringLiteral("the tools window lists the site's keywords"),
                        UserKeywords::checkListIsFile(listed(m_tools->LSTKeywords), stored(), m_site));
        disturb(true);
        const int scope = chance(0.45) ? WNDTools::kDisplayed : chance(0.6) ? WNDTools::kSelected : WNDTools::kAll;
        static const char* const scopes[] = {"Displayed keywords", "Selected keywords", "All keywords"};
        TestDoubles::setNextMenuChoice(QString::fromLatin1(scopes[scope]));
        QTest::mouseClick(m_tools->TBKeywordOptions, Qt::LeftButton, {}, QPoint(10, 10));
        MegaListbox* toolsList = m_tools->LSTKeywords;
        if (scope == WNDTools::kSelected) {
            const int rows = toolsList->RowCount();
            for (int i = 0, count = between(1, 3); i < count && rows > 0; ++i) {
                const int row = between(0, rows - 1);
                bringIntoView(toolsList, row);
                clickRow(toolsList, row, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
            }
        }
        QList<ListedRow> inScope;
        for (int row = 0; row < toolsList->RowCount(); ++row) {
            if (scope == WNDTools::kDisplayed || (scope == WNDTools::kSelected && toolsList->Selected(row)))
                inScope.append({toolsList->CellTag(row, 0).toLongLong(), toolsList->Cell(row, 0)});
        }
        m_tools->txtAppendage->setPlainText(change.appendage);
        m_messagesBefore = TestDoubles::messages().size();
        QTest::mouseClick(m_tools->*change.button, Qt::LeftButton);
        const QStringList told = newMessages();

        // The user's keywords in scope change together, or none does.
        QList<qint64> expected;
        if (scope == WNDTools::kAll) {
            expected = m_user.idsOf(m_site);
        } else {
            for (const ListedRow& row : std::as_const(inScope)) {
                if (m_user.has(row.id) && m_user.at(row.id).text == row.text)
                    expected.append(row.id);
            }
        }
        const QMap<qint64, StoredKeyword> file = stored();
        int changed = 0;
        for (qint64 id : std::as_const(expected))
            changed += file.value(id).text == change.change(m_user.at(id).text);
        const bool done = !expected.isEmpty() && changed == expected.size();
        log(QStringLiteral("bulk change \"%1\" of %2 (%3 rows): %4 of the user's %5 changed%6%7")
                .arg(QLatin1String(change.name), QLatin1String(scopes[scope]))
                .arg(inScope.size())
                .arg(changed)
                .arg(expected.size())
                .arg(m_cancelled ? QStringLiteral(", cancelled") : QString(),
                     told.isEmpty() ? QString() : QStringLiteral(", told: ") + told.join(QStringLiteral(" | "))));
        if (changed != 0 && changed != expected.size()) {
            fail(QStringLiteral("a bulk change is kept whole or not at all"),
                 QStringLiteral("%1 of %2 keywords changed").arg(changed).arg(expected.size()));
            return;
        }
        // Rows whose keywords the other program deleted are told of beside a change that was kept.
        QStringList refusals;
        for (const QString& message : told) {
            if (!message.endsWith(DBKeyword::kKeywordGone().section(QStringLiteral("%1"), 1))
                && !message.endsWith(DBKeyword::kKeywordsGone().section(QStringLiteral("%1"), 1)))
                refusals.append(message);
        }
        if (done && !refusals.isEmpty())
            fail(QStringLiteral("nothing refused is stored"),
                 QStringLiteral("the bulk change was refused, yet stored"));
        else if (!expected.isEmpty() && !done && refusals.isEmpty() && !m_cancelled)
            fail(QStringLiteral("an acknowledged bulk change is stored"), QStringLiteral("no keyword changed"));
        if (done) {
            for (qint64 id : std::as_const(expected))
                m_user.rename(id, change.change(m_user.at(id).text));
        }
        // The other program's keywords the change reached are the user's now: those its rows
        // showed, or under "All keywords" any of the site's then.
        for (const StoredKeyword& keyword : file) {
            if (m_user.has(keyword.id) || keyword.site != m_site)
                continue;
            const auto shown = std::find_if(inScope.cbegin(), inScope.cend(),
                                            [&](const ListedRow& row) { return row.id == keyword.id; });
            const QString was = shown != inScope.cend() ? shown->text
                : scope == WNDTools::kAll               ? change.madeOf(keyword.text)
                                                        : QString();
            // A row reaches only the keyword it shows: another that got its id (the other program
            // deleted the row's keyword and stored one of its own) keeps its text.
            if (shown != inScope.cend() && !testlib::OtherProgramAtWork::isItsText(keyword.text)
                && keyword.text != change.change(was)) {
                fail(QStringLiteral("a bulk change reaches only the keywords its rows show"),
                     QStringLiteral("the row \"%1\" of id %2 made the keyword there \"%3\"")
                         .arg(was)
                         .arg(keyword.id)
                         .arg(keyword.text));
                return;
            }
            if (testlib::OtherProgramAtWork::isItsText(was) && keyword.text == change.change(was))
                m_user.takeOver(keyword.id, m_site, was, keyword.text, keyword.organizer);
        }
        testlib::activate(m_window);
    }

    void activation()
    {
        const QList<ListedRow> before = listed(list());
        const bool switched = m_tools && chance(0.3);
        if (switched) {
            testlib::activate(m_tools);
            testlib::activate(m_window);
        } else {
            activateAgain(m_window);
        }
        const QList<ListedRow> after = listed(list());
        // The site's row went, its site renamed by the other program: its rows go with it (its
        // row on the next turn).
        QCoreApplication::processEvents();
        if (m_window->SelectedURLId() != m_site) {
            log(QStringLiteral("activation: the site's row went"));
            return;
        }
        log(QStringLiteral("activation%1: %2 rows, then %3")
                .arg(switched ? QStringLiteral(" from the tools window") : QString())
                .arg(before.size())
                .arg(after.size()));
        // Until the rows read again are whole, the user sees (and acts on) the rows that were there:
        // none of the user's keywords, which no other program touches, goes from the list meanwhile.
        QStringList lost;
        for (const ListedRow& row : before) {
            if (m_user.has(row.id) && m_user.at(row.id).text == row.text && m_user.at(row.id).organizer
                && !after.contains(row))
                lost.append(describe(row.id, row.text));
        }
        if (!lost.isEmpty())
            fail(QStringLiteral("a list read again keeps its rows until the new ones are whole"),
                 QStringLiteral("%1 of %2 rows gone right after the activation: %3")
                     .arg(lost.size())
                     .arg(before.size())
                     .arg(lost.mid(0, 5).join(QStringLiteral(", "))));
    }

    // The site list's rows: each row's site id and the address it shows.
    QList<ListedRow> siteRows() const
    {
        QList<ListedRow> rows = listed(m_window->LSTURLs);
        rows.removeFirst();
        return rows;
    }

    // The sites in the file, by id and address.
    QList<ListedRow> storedSites()
    {
        QString error;
        QList<ListedRow> sites;
        for (const QStringList& row :
             testlib::FixtureDb::query(file(), QStringLiteral("SELECT id, url FROM urls"), &error, kReadWaitMs))
            sites.append({row.value(0).toLongLong(), row.value(1)});
        if (!error.isEmpty())
            fail(QStringLiteral("reading the file"), error);
        return sites;
    }

    static int rowOfSite(const ListBoxControl* list, qint64 id, const QString& url = QString())
    {
        for (int row = 1; row < list->RowCount(); ++row) {
            if (list->CellTag(row, 0).toLongLong() == id && (url.isNull() || list->Cell(row, 0) == url))
                return row;
        }
        return -1;
    }

    // Clicks the site's row until the site is the one selected: a row whose address another
    // program changed goes when clicked, and the site comes back under its new address.
    void selectSite(qint64 site)
    {
        for (int tries = 0; tries < 3 && m_window->SelectedURLId() != site; ++tries) {
            const int row = rowOfSite(m_window->LSTURLs, site);
            if (row < 0)
                break;
            bringIntoView(m_window->LSTURLs, row);
            clickRow(m_window->LSTURLs, row);
            // A row found gone goes on the next turn, and the sites are read again then.
            QCoreApplication::processEvents();
        }
        if (m_window->SelectedURLId() != site)
            fail(QStringLiteral("a site another program renamed stays reachable"),
                 QStringLiteral("site %1 can't be chosen; the list shows %2").arg(site).arg(describeRows(siteRows())));
        m_site = site;
    }

    static QString describeRows(const QList<ListedRow>& rows)
    {
        QStringList texts;
        for (const ListedRow& row : rows)
            texts.append(describe(row.id, row.text));
        return texts.join(QStringLiteral(", "));
    }

    void chooseSite()
    {
        selectSite(m_site == m_sites[0] ? m_sites[1] : m_sites[0]);
        log(QStringLiteral("site %1 chosen").arg(m_site));
    }

    // A site row picked at random (the other program's sites more often than their share), or -1.
    int pickSiteRow(bool othersOnly)
    {
        QList<int> rows;
        for (int row = 1; row < m_window->LSTURLs->RowCount(); ++row) {
            const qint64 id = m_window->LSTURLs->CellTag(row, 0).toLongLong();
            if (!othersOnly || (id != m_sites[0] && id != m_sites[1]))
                rows.append(row);
        }
        return rows.isEmpty() ? -1 : rows.at(between(0, int(rows.size()) - 1));
    }

    // The user renames a site row: a rename the window acknowledged is stored; one of a site gone
    // or renamed elsewhere stores nothing, and its row goes.
    void renameSite()
    {
        const int row = pickSiteRow(false);
        if (row < 0)
            return;
        cLSTLibraryList* sites = m_window->LSTURLs;
        bringIntoView(sites, row);
        clickRow(sites, row);
        const qint64 id = sites->CellTag(row, 0).toLongLong();
        const QString was = sites->Cell(row, 0);
        pressKey(sites, Qt::Key_Return);
        QLineEdit* editor = sites->ActiveCell();
        if (!editor) {
            log(QStringLiteral("rename of site %1: no editor (its row went)").arg(describe(id, was)));
            selectSite(m_site);
            return;
        }
        const QString url = QStringLiteral("http://%1.example").arg(newName("user"));
        const int renamesBefore = m_other->renamesBegun(id);
        editor->selectAll();
        QTest::keyClicks(editor, url);
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit ends on the next turn, and is stored on the one after.
        while (sites->ActiveCell() || !sites->EditsUnderWay().isEmpty())
            QCoreApplication::processEvents();
        const bool acknowledged = rowOfSite(sites, id, url) >= 0 && !toldSiteGone(was);
        const QList<ListedRow> file = storedSites();
        const bool stored = file.contains(ListedRow{id, url});
        // Read after the file: a rename of the other program's that the file shows is counted.
        const bool renamedBeside = m_other->renamesBegun(id) != renamesBefore;
        log(QStringLiteral("rename of site %1 to \"%2\": %3, %4%5")
                .arg(describe(id, was), url, acknowledged ? QStringLiteral("acknowledged") : QStringLiteral("not"),
                     stored ? QStringLiteral("stored") : QStringLiteral("not stored"),
                     renamedBeside ? QStringLiteral(", the other program renamed it meanwhile") : QString()));
        // The user's address is the user's alone: stored, it was acknowledged. Acknowledged, it is
        // stored unless the other program renamed the site since.
        if (stored ? !acknowledged : acknowledged && !renamedBeside)
            fail(QStringLiteral("a site's rename is stored exactly when acknowledged"),
                 QStringLiteral("site %1 renamed to \"%2\"").arg(describe(id, was), url));
        selectSite(m_site);
    }

    // The user deletes one of the other program's sites: acknowledged, it is gone from the file;
    // one gone or renamed elsewhere is told of, and no other site is touched.
    void deleteSite()
    {
        const int row = pickSiteRow(true);
        if (row < 0)
            return;
        cLSTLibraryList* sites = m_window->LSTURLs;
        bringIntoView(sites, row);
        const ListedRow picked{sites->CellTag(row, 0).toLongLong(), sites->Cell(row, 0)};
        clickRow(sites, row);
        QCoreApplication::processEvents();
        // A row found gone when chosen goes, and the row taking its place (the user's own site,
        // perhaps) is selected: the user then deletes that one, not the site picked.
        if (sites->ListIndex() != row || sites->CellTag(row, 0).toLongLong() != picked.id
            || sites->Cell(row, 0) != picked.text) {
            log(QStringLiteral("delete of a site: its row went when chosen"));
            selectSite(m_site);
            return;
        }
        const ListedRow site{sites->CellTag(row, 0).toLongLong(), sites->Cell(row, 0)};
        const QList<ListedRow> before = storedSites();
        clickButton(m_window->ActionBar1, QStringLiteral("Delete"));
        const QList<ListedRow> after = storedSites();
        const bool told = toldSiteGone(site.text);
        log(QStringLiteral("delete of site %1: %2")
                .arg(describe(site.id, site.text), told ? QStringLiteral("told gone") : QStringLiteral("done")));
        if (rowOfSite(sites, site.id, site.text) >= 0)
            fail(QStringLiteral("a deleted site's row goes"), describe(site.id, site.text));
        else if (after.contains(site))
            fail(QStringLiteral("an acknowledged site delete is stored"), describe(site.id, site.text));
        for (const ListedRow& other : before) {
            if (other.id == m_sites[0] || other.id == m_sites[1]) {
                if (!std::any_of(after.cbegin(), after.cend(),
                                 [&](const ListedRow& kept) { return kept.id == other.id; }))
                    fail(QStringLiteral("a site delete reaches only its own site"), describe(other.id, other.text));
            }
        }
        selectSite(m_site);
    }

    // ---------------------------------------------------------------------------------------------
    // Checks

    void checkAfterCommand()
    {
        for (const QString& message : newMessages()) {
            if (message.startsWith(cDB::kDBError()))
                return fail(QStringLiteral("no database error beside another program's locks"), message);
        }
        // A keyword moved to the second site under its id is reached by no row of the first. The
        // other program's record first, then the file: a move committed between the two reads is
        // not yet in the record, rather than in the record and not yet in the file.
        const QMap<qint64, QString> moved = m_other->moved();
        const QMap<qint64, StoredKeyword> file = stored();
        for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
            if (m_movedReached.contains(it.key()))
                continue;
            const StoredKeyword there = file.value(it.key());
            if (there.site != m_sites[1] || there.text != *it || !there.organizer)
                return fail(QStringLiteral("a keyword row reaches only a keyword of its own site"),
                            QStringLiteral("the keyword %1 moved to site %2 reads %3 of site %4%5")
                                .arg(describe(it.key(), *it))
                                .arg(m_sites[1])
                                .arg(describe(there.id, there.text))
                                .arg(there.site)
                                .arg(there.organizer ? QString() : QStringLiteral(", out of the organizer")));
        }
        QString fault = UserKeywords::idsListedTwice(listed(list()));
        if (!fault.isEmpty())
            return fail(QStringLiteral("no id is listed twice"), fault);
        fault = m_user.checkFile(stored());
        if (!fault.isEmpty())
            fail(QStringLiteral("the file holds what the user's acknowledged commands left"), fault);
    }

    // With the other program at rest: the list as the user's commands left it once its reading is
    // over, the file, no lock, an intact file, and the list read again against the file.
    // With the other program at rest: a site row whose site is no longer as it shows goes when
    // chosen, with a word, and every site of the file is listed then; no site row is listed twice.
    void checkSites()
    {
        const QList<ListedRow> file = storedSites();
        QList<ListedRow> rows = siteRows();
        for (const ListedRow& row : rows) {
            if (rows.count(row) > 1)
                return fail(QStringLiteral("no site row is listed twice"), describe(row.id, row.text));
        }
        const auto stale = std::find_if(rows.cbegin(), rows.cend(),
                                        [&](const ListedRow& row) { return !file.contains(row); });
        if (stale != rows.cend()) {
            const ListedRow gone = *stale;
            m_messagesBefore = TestDoubles::messages().size();
            cLSTLibraryList* sites = m_window->LSTURLs;
            const int row = rowOfSite(sites, gone.id, gone.text);
            // The row selected already is looked at again as the window comes to the front.
            if (row == sites->ListIndex()) {
                activateAgain(m_window);
            } else {
                bringIntoView(sites, row);
                clickRow(sites, row);
            }
            if (!QTest::qWaitFor([&] { return rowOfSite(sites, gone.id, gone.text) < 0; }, kSettleMs))
                return fail(QStringLiteral("a gone site's row goes when chosen"), describe(gone.id, gone.text));
            log(QStringLiteral("checkpoint: the gone site %1 chosen").arg(describe(gone.id, gone.text)));
            if (!toldSiteGone(gone.text))
                return fail(QStringLiteral("a gone site's row is told of"), describe(gone.id, gone.text));
            rows = siteRows();
            for (const ListedRow& site : file) {
                if (!rows.contains(site))
                    return fail(QStringLiteral("the sites another program renamed or added are listed once a row "
                                               "is found gone"),
                                QStringLiteral("%1 is not listed; the list shows %2")
                                    .arg(describe(site.id, site.text), describeRows(rows)));
            }
        }
        selectSite(m_site);
    }

    void checkpoint()
    {
        m_other->waitIdle();
        log(QStringLiteral("checkpoint"));
        checkSites();
        if (failed())
            return;
        QString fault;
        if (!QTest::qWaitFor(
                [&] {
                    fault = m_user.checkList(listed(list()), m_site);
                    return fault.isEmpty() && !m_window->KeywordsFilling();
                },
                kSettleMs))
            return fail(QStringLiteral("the list shows what the user's commands left"),
                        fault.isEmpty() ? QStringLiteral("its reading never ended") : fault);
        fault = m_user.checkFile(stored());
        if (!fault.isEmpty())
            return fail(QStringLiteral("the file holds what the user's acknowledged commands left"), fault);
        if (f->db().LinksDb->inTransaction() || !testlib::fileIsFree(file()))
            return fail(QStringLiteral("no lock is left"), QStringLiteral("a third connection cannot have the file"));
        QString error;
        const QList<QStringList> integrity = testlib::FixtureDb::query(file(), QStringLiteral("PRAGMA integrity_check"),
                                                                       &error);
        if (integrity != QList<QStringList>{{QStringLiteral("ok")}})
            return fail(QStringLiteral("the file is intact"), error + QLatin1Char(' ') + integrity.value(0).join(' '));
        activateAgain(m_window);
        if (!QTest::qWaitFor(
                [&] {
                    fault = UserKeywords::checkListIsFile(listed(list()), stored(), m_site);
                    return fault.isEmpty() && !m_window->KeywordsFilling();
                },
                kSettleMs))
            fail(QStringLiteral("the list read again is the file"),
                 fault.isEmpty() ? QStringLiteral("its reading never ended") : fault);
    }

    // ---------------------------------------------------------------------------------------------

    void command()
    {
        // An editor left open (an Add's that opened late) ends as it is.
        endEdit(QString());
        m_messagesBefore = TestDoubles::messages().size();
        m_cancelAfterMs = -1;
        m_cancelled = false;
        // A row found gone under the user moved the selection: the user chooses the site again.
        if (m_window->SelectedURLId() != m_site) {
            log(QStringLiteral("site %1 chosen again").arg(m_site));
            selectSite(m_site);
        }
        // On the second site the user's commands may reach the keywords moved there.
        const bool onSecond = m_site == m_sites[1];
        // What the other program may have moved, recorded before its commit: a keyword whose move
        // committed while the command ran counts as reached even when its record of the move
        // done comes later.
        const auto reachMoved = [this, onSecond] {
            if (onSecond)
                m_movedReached.unite(m_other->mayHaveMoved());
        };
        reachMoved();
        const int command = between(0, 99);
        // The bulk change has the other program go on once its window lists the keywords.
        if (command < 60)
            disturb(true);
        else if (command >= 68)
            disturb(false);
        QTimer look;
        QElapsedTimer upFor;
        watchForProgress(look, upFor);
        if (command < 16)
            add();
        else if (command < 30)
            rename();
        else if (command < 42)
            takeOut();
        else if (command < 52)
            duplicate();
        else if (command < 60)
            import();
        else if (command < 68)
            bulkChange();
        else if (command < 87)
            activation();
        else if (command < 89)
            chooseSite();
        else if (command < 93)
            renameSite();
        else if (command < 96)
            deleteSite();
        else
            QTest::qWait(between(0, 300));
        look.stop();
        reachMoved();
        if (m_cancelled)
            log(QStringLiteral("the user cancelled a wait"));
        if (!newMessages().isEmpty())
            log(QStringLiteral("told: ") + newMessages().join(QStringLiteral(" | ")));
    }

    QString report() const
    {
        return QStringLiteral("%1\nseed %2 (POMRITH_RANDOM_SEED=%2 replays it); the last commands:\n%3")
            .arg(m_failure)
            .arg(m_seed)
            .arg(m_log.mid(std::max<qsizetype>(0, m_log.size() - 60)).join(QLatin1Char('\n')));
    }

    quint64 m_seed = 0;

private slots:
    void init()
    {
        TestDoubles::reset();
        // The waits' progress is on screen at once, for the user's Cancel.
        WorkProgress::setShowAfterMs(0);
        f = std::make_unique<MainWindowFixture>();
        OrganizerWorkWindows().toolsShowME = [](const ShownRow& site) { WNDTools::instance()->ShowME(site); };
        // A wait for another program's lock gives up sooner than the program's own, so a long
        // hold also ends in the program's refusal now and then.
        f->db().LinksDb->setBusyTimeout(2000);
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_failure.isEmpty())
            qWarning("%s", qPrintable(report()));
        m_other.reset();
        testlib::closeWindow(m_tools);
        if (QPointer<WNDImportKeywords> sheet = WNDImportKeywords::existing())
            testlib::closeWindow(sheet);
        f.reset();
        WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs);
        TestDoubles::install();
    }

    void userCommandsBesideAnotherProgram()
    {
        bool given = false;
        m_seed = qEnvironmentVariable("POMRITH_RANDOM_SEED").toULongLong(&given);
        if (!given)
            m_seed = QRandomGenerator::system()->generate64();
        int steps = qEnvironmentVariableIntValue("POMRITH_RANDOM_STEPS");
        if (steps <= 0)
            steps = kMaxSteps;
        qint64 budgetMs = qEnvironmentVariable("POMRITH_RANDOM_BUDGET_MS").toLongLong();
        if (budgetMs <= 0)
            budgetMs = kBudgetMs;
        qInfo("random seed %llu: POMRITH_RANDOM_SEED=%llu replays this run (at most %d commands in %lld ms)", m_seed,
              m_seed, steps, budgetMs);
        m_random.seed(m_seed);

        m_sites[0] = f->addSite(QStringLiteral("http://a.example"));
        m_sites[1] = f->addSite(QStringLiteral("http://b.example"));
        for (qint64 site : m_sites) {
            for (int i = 0; i < 4; ++i) {
                const QString text = newName("kw");
                m_user.add(f->addKeyword(site, text, true), site, text);
            }
        }
        m_window = f->open();
        // The other program works on the first site, where the user begins.
        m_site = m_sites[1];
        chooseSite();
        QVERIFY(QTest::qWaitFor([this] { return !m_window->KeywordsFilling(); }, kSettleMs));
        m_other = std::make_unique<testlib::OtherProgramAtWork>(file(), m_sites[0], m_sites[1]);

        QElapsedTimer clock;
        clock.start();
        m_start = QDateTime::currentMSecsSinceEpoch();
        while (m_step < steps && clock.elapsed() < budgetMs && !failed()) {
            ++m_step;
            command();
            if (!failed())
                checkAfterCommand();
            if (!failed() && m_step % kStepsPerCheckpoint == 0)
                checkpoint();
        }
        if (!failed())
            checkpoint();
        qInfo("%d commands in %lld ms", m_step, qint64(clock.elapsed()));
        if (!m_failure.isEmpty())
            qWarning("%s", qPrintable(report()));
        else if (qEnvironmentVariableIsSet("POMRITH_RANDOM_LOG"))
            qInfo("%s", qPrintable(m_log.join(QLatin1Char('\n'))));
        QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
    }
};

POMRITH_TEST(TestRandomizedUse)
#include "TestRandomizedUse.moc"
