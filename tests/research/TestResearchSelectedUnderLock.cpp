// Research Selected Keyword on three related keywords while another program holds the project
// file, taken before the command or once its first keyword is in: the first wait the user cancels,
// or that runs out, ends the command; what was added is counted, and the answer says that the file
// was in use, not that the rest were refused.

#include "ResearchFixture.h"
#include "testlib/HeldSite.h"
#include "testlib/LockWaits.h"
#include "testlib/OtherProgram.h"
#include "testlib/TestMain.h"

#include <QAbstractItemModel>
#include <QDir>

using namespace researchtest;

class TestResearchSelectedUnderLock : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestDoubles::reset();
        WorkProgress::setShowAfterMs(0);
    }

    void cleanup() { WorkProgress::setShowAfterMs(WorkProgress::kShowAfterMs); }

    void oneWaitEndsResearchSelectedKeyword_data()
    {
        QTest::addColumn<bool>("afterTheFirst");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("held before, cancelled") << false << true;
        QTest::newRow("held before, runs out") << false << false;
        QTest::newRow("held after the first, cancelled") << true << true;
        QTest::newRow("held after the first, runs out") << true << false;
    }

    void oneWaitEndsResearchSelectedKeyword()
    {
        QFETCH(bool, afterTheFirst);
        QFETCH(bool, cancel);
        ResearchFixture f;
        const qint64 site = f.addSite("/home");
        f.addKeyword(site, QStringLiteral("rose"), DBKeyword::kContent);
        const qint64 tulip = f.addKeyword(site, QStringLiteral("tulip"), DBKeyword::kContent);
        f.db().AddCheckedKeyword(heldSite(f.db(), site), 0);
        f.db().StoreRelatedKeywords(heldSite(f.db(), site), tulip,
                                    {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        WNDResearch* w = f.show(site);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickRow(w->LSTSuggested, 2);
        QCOMPARE(rows(w->LSTRelated), (QStringList{"alpha", "beta", "gamma"}));
        clickRow(w->LSTRelated, 0);
        clickRow(w->LSTRelated, 2, Qt::ShiftModifier);
        QCOMPARE(w->LSTRelated->SelCount(), 3);
        TestDoubles::reset();

        f.db().LinksDb->setBusyTimeout(cancel ? 10000 : 300);
        std::unique_ptr<testlib::OtherProgram> other;
        const QList<QStringList> kNone{{QStringLiteral("0")}};
        const auto otherProgramTakes = [&] {
            other = std::make_unique<testlib::OtherProgram>(f.databaseFile(), "BEGIN IMMEDIATE");
            QVERIFY(other->holds());
        };
        if (afterTheFirst) {
            // The first keyword's row goes in once its write has ended (a header's may come before
            // it): the lock comes before the next.
            connect(w->LSTSuggested->model(), &QAbstractItemModel::rowsInserted, this, [&] {
                if (!other && f.query(QStringLiteral("SELECT count(*) FROM suggested WHERE keywordType=30")) != kNone)
                    otherProgramTakes();
            });
        } else {
            otherProgramTakes();
        }
        const testlib::LockWaits waits(cancel);

        QVERIFY(choose(QStringLiteral("ResearchResearchSelectedKeyword")));

        const int kept = afterTheFirst ? 1 : 0;
        QCOMPARE(waits.waits(), 1);
        QCOMPARE(TestDoubles::messageTexts(),
                 QStringList{QStringLiteral("%1 of 3 keywords were added.\r\r").arg(kept)
                             + DBKeyword::kStoppedFileInUse().arg(QDir::toNativeSeparators(f.databaseFile()))});
        other.reset();
        // The selection goes last first: gamma is the one added before the lock.
        QCOMPARE(f.query(QStringLiteral("SELECT keyword FROM suggested WHERE keywordType=30")),
                 afterTheFirst ? QList<QStringList>{{"gamma"}} : QList<QStringList>{});
        QVERIFY(!f.db().LinksDb->inTransaction());
        QVERIFY(testlib::fileIsFree(f.databaseFile()));
    }
};

POMRITH_TEST(TestResearchSelectedUnderLock)
#include "TestResearchSelectedUnderLock.moc"
