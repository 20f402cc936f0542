/*
 * Checks that each localized constant is looked up at call time under a key made of its namespace
 * and name, with its English text as the fallback. The constants table pairs those keys with
 * function pointers, so one loop can test them all. Tests change the global localization table and
 * the website address, so cleanup restores both before the next test runs.
 */
#include "common/LocalizedStrings.h"
#include "common/MakerAddresses.h"
#include "framework/Localization.h"
#include "testlib/TestMain.h"

namespace {
// Pairs the exact key a constant is looked up under with the function that returns its text.
struct Constant {
    const char* key;
    QString (*text)();
};

// An entry added here has its key spelling, its English fallback and its live lookup checked by
// the loop below.
const Constant constants[] = {
    {"kCommonStrings.kCantFindHelp", kCommonStrings::kCantFindHelp},
    {"kCommonStrings.kCantFindHelpExpl", kCommonStrings::kCantFindHelpExpl},
    {"kCommonStrings.kOpenInWebMsg", kCommonStrings::kOpenInWebMsg},
    {"kCommonStrings.kOpenInWeb", kCommonStrings::kOpenInWeb},
    {"kCommonStrings.kDuplicate", kCommonStrings::kDuplicate},
    {"kCommonStrings.kExport", kCommonStrings::kExport},
    {"Localization.kLibrary", Localization::kLibrary},
    {"Localization.kUnableToCreateDatabase", Localization::kUnableToCreateDatabase},
    {"Localization.kUnableToMakeDatabaseMSG", Localization::kUnableToMakeDatabaseMSG},
    {"Localization.kImportKeywordsFilterMsg", Localization::kImportKeywordsFilterMsg},
    {"Localization.kNoWebSiteSelected", Localization::kNoWebSiteSelected},
    {"Localization.kResearch", Localization::kResearch},
    {"Localization.kTools", Localization::kTools},
    {"Localization.kSuggestKeywords", Localization::kSuggestKeywords},
    {"Localization.kNoRelatedFound", Localization::kNoRelatedFound},
    {"Localization.kResearchSelectedKeywords", Localization::kResearchSelectedKeywords},
    {"Localization.kUpdateRelatedKeywords", Localization::kUpdateRelatedKeywords},
};
} // namespace

class TestLocalizedStrings : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        fw::Localization::setTable({});
        MakerAddresses::set(MakerAddresses::Address::WebSite,
                            MakerAddresses::defaultValue(MakerAddresses::Address::WebSite));
    }

    void eachConstantIsLookedUpByItsQualifiedName()
    {
        for (const Constant& constant : constants) {
            const QString key = QString::fromLatin1(constant.key);
            // The fallback is read while the table holds nothing for this key: it is either empty
            // from cleanup or holds the previous constant's lower-cased key.
            const QString english = constant.text();
            QVERIFY2(!english.isEmpty(), constant.key);
            // Looked up again on every call: a table set afterwards takes effect at once.
            fw::Localization::setTable({{key, QStringLiteral("translated")}});
            QVERIFY2(constant.text() == QStringLiteral("translated"), constant.key);
            // The key's letter case counts.
            fw::Localization::setTable({{key.toLower(), QStringLiteral("translated")}});
            QVERIFY2(constant.text() == english, constant.key);
        }
    }

    void twoPartTextKeepsItsCarriageReturns()
    {
        // A table holding another key must not disturb this text, and the two carriage returns
        // that MsgBox splits into message and explanation must be kept.
        fw::Localization::setTable({{QStringLiteral("Localization.kNoRelatedFound"), QStringLiteral("other")}});
        QCOMPARE(Localization::kNoWebSiteSelected(),
                 QStringLiteral("Please select a website to add keywords\r\rKeywords are assigned to each "
                                "individual web sites so you must select one from the web sites list."));
    }

    void placeholderFilledAfterTheLookup()
    {
        const QString address = QStringLiteral("http://127.0.0.1/page");
        // fill puts the address in place of the ^0 marker after the text is fetched, so the
        // marker's position comes from whichever text the lookup returned.
        QCOMPARE(fw::Localization::fill(kCommonStrings::kOpenInWebMsg(), address),
                 QStringLiteral("Would you like to open, http://127.0.0.1/page in your web browser?"));
        // A translation may move the marker; only its first occurrence is filled.
        fw::Localization::setTable({{QStringLiteral("kCommonStrings.kOpenInWebMsg"), QStringLiteral("^0 ? ^0")}});
        QCOMPARE(fw::Localization::fill(kCommonStrings::kOpenInWebMsg(), address),
                 QStringLiteral("http://127.0.0.1/page ? ^0"));
    }

    void makerAddressesInsideTexts()
    {
        // The help explanation must pick up the website address set here, so the address is read
        // when the text is built.
        MakerAddresses::set(MakerAddresses::Address::WebSite, QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(fw::Localization::fill(kCommonStrings::kCantFindHelpExpl(), QStringLiteral("Pomrith")),
                 QStringLiteral("The manual is included in the Pomrith folder. If you do not have it, you can go "
                                "to http://127.0.0.1:8080 and download it again."));
        // The database error text must hold the current support-page address followed directly by
        // " and we will work".
        QVERIFY(Localization::kUnableToMakeDatabaseMSG().contains(
            MakerAddresses::get(MakerAddresses::Address::SupportPage) + QStringLiteral(" and we will work")));
    }
};

POMRITH_TEST(TestLocalizedStrings)
#include "TestLocalizedStrings.moc"
