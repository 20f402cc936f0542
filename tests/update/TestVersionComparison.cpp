/*
 * Table-driven Qt tests of four version-check rules: comparing an offered version with the running
 * one, splitting a version into parts, classing one part, and turning XML entities back into
 * characters. Each slot ending in _data adds named rows, and the slot of the same name without
 * that ending fetches each row and calls the rule on a fresh Rules object. Taken together, the
 * comparison rows give its order where two versions first differ: a number beats a period, and a
 * period beats text.
 */
#include "testlib/TestMain.h"
#include "update/MacPADVersionCheckSocket.h"

namespace {
// Opens the protected rules to the tests.
struct Rules : MacPADVersionCheckSocket {
    using MacPADVersionCheckSocket::compareVersion;
    using MacPADVersionCheckSocket::translateEntities;
};
} // namespace

class TestVersionComparison : public QObject {
    Q_OBJECT
private slots:
    void compareVersion_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("newer");
        QTest::newRow("last number higher") << "1.1.3" << "1.1.2" << true;
        QTest::newRow("same") << "1.1.2" << "1.1.2" << false;
        QTest::newRow("last number lower") << "1.1.1" << "1.1.2" << false;
        // Numbers compare by value, so 10 is above 9 even though "1.10" sorts below "1.9" as text.
        QTest::newRow("numbers by value") << "1.10" << "1.9" << true;
        QTest::newRow("first part decides") << "2.0" << "1.9.9" << true;
        // "1.2.1" splits as 1 . 2 . 1 against 1 . 2; the longer side's extra part is a period, so
        // it is newer.
        QTest::newRow("extra period: longer newer") << "1.2.1" << "1.2" << true;
        QTest::newRow("extra period: shorter older") << "1.2" << "1.2.1" << false;
        // Here the longer side's extra part is the text b, so the longer version counts as older,
        // like a pre-release before its release.
        QTest::newRow("pre-release older") << "1.2b1" << "1.2" << false;
        QTest::newRow("release newer than pre-release") << "1.2" << "1.2b1" << true;
        QTest::newRow("beta number") << "1.2b2" << "1.2b1" << true;
        QTest::newRow("text parts as text") << "1.2rc1" << "1.2b1" << true;
        QTest::newRow("extra number: longer newer") << "1.0b10" << "1.0b" << true;
        QTest::newRow("extra number: shorter older") << "1.0b" << "1.0b10" << false;
        // The parts first differ at the fourth: text a against a period, and the period side wins.
        QTest::newRow("text against period") << "1.2a" << "1.2.1" << false;
        QTest::newRow("period against text") << "1.2.1" << "1.2a" << true;
        // The parts differ at the third: a period against the number 2, so the number side wins.
        QTest::newRow("period against number") << "1..2" << "1.2" << false;
        QTest::newRow("number against period") << "1.2" << "1..2" << true;
        QTest::newRow("empty offered") << "" << "1.2" << false;
        // Digit runs compare by value at any length: date-like parts beyond 32 bits.
        QTest::newRow("long numbers") << "1.20260101120000" << "1.20251231235959" << true;
        QTest::newRow("long numbers, older") << "1.20251231235959" << "1.20260101120000" << false;
        // Eleven digits against ten: the longer digit run is the larger value.
        QTest::newRow("longer digit run") << "99999999999" << "9999999999" << true;
        // 007 and 7 have one value, so neither side is newer.
        QTest::newRow("leading zeros equal") << "1.007" << "1.7" << false;
        QTest::newRow("leading zeros equal, other way") << "1.7" << "1.007" << false;
        // A run of zeros is text: against the number 0 the number side wins.
        QTest::newRow("double zero is text") << "1.00" << "1.0" << false;
        QTest::newRow("number against double zero") << "1.0" << "1.00" << true;
    }

    void compareVersion()
    {
        QFETCH(QString, offered);
        QFETCH(QString, running);
        QFETCH(bool, newer);
        Rules rules;
        // True means offered is newer than running; equal versions give false.
        QCOMPARE(rules.compareVersion(offered, running), newer);
    }

    void splitVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("parts");
        // Digit runs and runs of other characters each form one part, while each period stands
        // alone.
        QTest::newRow("mixed") << "1.10b2" << QStringList{"1", ".", "10", "b", "2"};
        QTest::newRow("periods alone") << "1..2" << QStringList{"1", ".", ".", "2"};
        QTest::newRow("text run") << "2.0rc12" << QStringList{"2", ".", "0", "rc", "12"};
        // An empty version gives one empty part, not an empty list.
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("one character") << "7" << QStringList{"7"};
    }

    void splitVersion()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, parts);
        Rules rules;
        // The list starts non-empty, so the comparison below shows that splitVersion replaces its
        // contents rather than appending.
        QStringList got{"left over"};
        rules.splitVersion(version, got);
        QCOMPARE(got, parts);
        // Joining the parts gives back the input, so no character is dropped or added.
        QCOMPARE(got.join(QString()), version);
    }

    void getCharType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        // Types: 1 for a number, 2 for text, 3 for a lone period; a number may start with 0, but a
        // run of two zeros is text.
        QTest::newRow("period") << "." << 3;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("digit") << "7" << 1;
        QTest::newRow("number with leading zero") << "07" << 1;
        QTest::newRow("two zeros") << "00" << 2;
        QTest::newRow("letter") << "b" << 2;
        QTest::newRow("dash") << "-" << 2;
        QTest::newRow("two periods") << ".." << 2;
    }

    void getCharType()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        Rules rules;
        QCOMPARE(rules.getCharType(text), type);
    }

    void translateEntities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("translated");
        // "&amp;" goes last, so an escaped entity stays an entity.
        QTest::newRow("escaped entity") << "a &amp;lt; b" << "a &lt; b";
        QTest::newRow("upper case") << "x &LT; y" << "x < y";
        QTest::newRow("all four") << "&lt;b&gt; &quot;q&quot; &amp;" << "<b> \"q\" &";
        // Only lt, gt, quot and amp are translated; other named and numeric entities stay as
        // written.
        QTest::newRow("others untouched") << "&apos; &#60; &nbsp;" << "&apos; &#60; &nbsp;";
    }

    void translateEntities()
    {
        QFETCH(QString, text);
        QFETCH(QString, translated);
        Rules rules;
        QCOMPARE(rules.translateEntities(text), translated);
    }
};

POMRITH_TEST(TestVersionComparison)
#include "TestVersionComparison.moc"
