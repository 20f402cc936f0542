/*
 * Tests the CFURL wrapper against the Core Foundation host doubles. It covers building a URL from
 * a path or an FSRef, turning it back into a folder item, reading its string, and replacing it by
 * assignment. Each test starts from reset doubles and ends by checking that no wrapper made a
 * refused release. The lifetime tests compare the host's live object count before and after a
 * scope, which shows that every object made inside it was freed.
 */
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFString.h"
#include "platform/macos/CFURL.h"
#include "platform/macos/FSRef.h"
#include "RefusedReleases.h"
#include "testlib/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using fw::test::TestDoubles;

class TestCFURL : public QObject {
    Q_OBJECT
    RefusedReleases m_refused;
    // Holds the files the tests resolve; the folder and its contents go away with the test object.
    QTemporaryDir m_dir;

    // Gives the cleaned path of a file in the temporary folder and creates the file empty if it is
    // not there yet, so calls with the same name return equal paths and never truncate an existing
    // file.
    QString file(const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.close();
        return QDir::cleanPath(path);
    }

private slots:
    // Resetting the doubles before each test makes the beep counts below start from zero.
    void init() { TestDoubles::reset(); }
    // No wrapper releases a reference twice or one it holds no retain for.
    void cleanup() { QCOMPARE(m_refused.take(), 0); }

    void pathGivesItsFolderItem()
    {
        const QString path = file("here.txt");
        const CFURL url(path, 0, false);
        // file() already cleaned the path, so the round trip must give back the same text exactly.
        QCOMPARE(url.GetFolderItem()->AbsolutePath(), path);
        const CFURL folder(m_dir.path(), 0, true);
        QCOMPARE(folder.GetFolderItem()->AbsolutePath(), QDir::cleanPath(m_dir.path()));
        // The root folder "/" resolves to the first volume rather than to an ordinary folder item.
        QCOMPARE(CFURL(QStringLiteral("/"), 0, true).GetFolderItem(), FolderItem::Volume(0));
        QCOMPARE(TestDoubles::beeps(), 0);
    }

    void missingFileBeepsOnceAndGivesNothing()
    {
        const CFURL url(m_dir.filePath("missing.txt"), 0, false);
        // Asking for the record of a missing file gives nothing and stays silent; only the folder
        // item lookup below beeps, and only once.
        QVERIFY(!url.GetFSRef());
        QCOMPARE(TestDoubles::beeps(), 0);
        QVERIFY(!url.GetFolderItem());
        QCOMPARE(TestDoubles::beeps(), 1);
    }

    void fromAnFSRefAndBack()
    {
        const QString path = file("round.txt");
        const FSRef ref{FolderItem(path)};
        const CFURL url(&ref);
        QCOMPARE(url.GetFolderItem()->AbsolutePath(), path);
        try {
            // The cast selects the FSRef pointer constructor; a null record is refused with the
            // constructor and class named in the exception.
            CFURL none(static_cast<const FSRef*>(nullptr));
            QFAIL("no exception");
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.MethodName, QStringLiteral("Constructor"));
            QCOMPARE(e.ClassName, QStringLiteral("CFURL"));
        }
        // An unknown path style makes no URL.
        try {
            CFURL hfs(path, 1, false);
            QFAIL("no exception");
        } catch (const CFNilObjectException& e) {
            QCOMPARE(e.ClassName, QStringLiteral("CFURL"));
        }
    }

    void stringBelongsToTheURL()
    {
        const int live = cfhost::liveObjectCount();
        {
            const CFURL url(file("a b.txt"), 0, false);
            // The fully encoded file URL turns the space into %20, which is what GetString must
            // return.
            const QString expected = QUrl::fromLocalFile(file("a b.txt")).toString(QUrl::FullyEncoded);
            {
                const auto first = url.GetString();
                const auto second = url.GetString();
                QCOMPARE(first->Value(), expected);
                // Both wrappers share the URL's one string object instead of each getting a new
                // one.
                QCOMPARE(second->Handle(), first->Handle());
                QCOMPARE(first->GetRetainCount(), 3); // the URL's own and one per wrapper
            }
            QCOMPARE(url.GetString()->Value(), expected);
            QVERIFY(url.GetString()->Value().contains("a%20b.txt"));
        }
        // Leaving the scope must free the URL and the string it retained.
        QCOMPARE(cfhost::liveObjectCount(), live);
    }

    void conversionFromAFolderItemReplacesTheURL()
    {
        const int live = cfhost::liveObjectCount();
        {
            CFURL url(file("one.txt"), 0, false);
            // The old handle is kept so that the test can show the assignment released it
            // completely.
            const qint32 old = url.Handle();
            url = FolderItem(file("two.txt"));
            QCOMPARE(cfhost::CFGetRetainCount(old), 0);
            QCOMPARE(url.GetFolderItem()->Name(), QStringLiteral("two.txt"));
            // After the assignment only the wrapper itself holds the new URL.
            QCOMPARE(url.GetRetainCount(), 1);

            // A nil item makes no URL, and the old one is gone too.
            QVERIFY_THROWS_EXCEPTION(FSRefException, url = std::optional<FolderItem>());
            try {
                // With no URL left, GetFSRef throws and names itself, unlike a missing file, where
                // it returns nothing.
                url.GetFSRef();
                QFAIL("no exception");
            } catch (const CFNilObjectException& e) {
                QCOMPARE(e.MethodName, QStringLiteral("GetFSRef"));
                QCOMPARE(e.ClassName, QStringLiteral("CFURL"));
            }
        }
        QCOMPARE(cfhost::liveObjectCount(), live);
    }
};

POMRITH_TEST(TestCFURL)
#include "TestCFURL.moc"
