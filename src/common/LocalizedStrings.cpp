/*
 * Supplies the user texts shared across windows, each looked up through fw::Localization by its
 * qualified key, with an English default built afresh on every call. Two of the defaults take a
 * maker address from MakerAddresses::get at call time, so a value set there later shows up in
 * them. Placeholders such as ^0 stay in the text for the caller to fill in.
 */
#include "common/LocalizedStrings.h"

#include "common/MakerAddresses.h"
#include "framework/Localization.h"

namespace {
// The key is read as Latin-1, so each literal key is written in plain ASCII so that it reads
// unchanged.
QString text(const char* key, const QString& english)
{
    return fw::Localization::lookup(QString::fromLatin1(key), english);
}
} // namespace

namespace kCommonStrings {

QString kCantFindHelp()
{
    return text("kCommonStrings.kCantFindHelp", QStringLiteral("The Manual Could Not Be Found"));
}

QString kCantFindHelpExpl()
{
    // The web-site address is read on each call and spliced into the default, so the default
    // follows MakerAddresses::set, while ^0 stays in for the caller.
    return text("kCommonStrings.kCantFindHelpExpl",
                QStringLiteral("The manual is included in the ^0 folder. If you do not have it, you can go to ")
                    + MakerAddresses::get(MakerAddresses::Address::WebSite)
                    + QStringLiteral(" and download it again."));
}

QString kCantOpenHelp()
{
    return text("kCommonStrings.kCantOpenHelp", QStringLiteral("The Manual Could Not Be Opened"));
}

QString kCantOpenHelpExpl()
{
    // ^0 stands for the manual's file and is filled in by the caller; the quotes around it are
    // part of the text.
    return text("kCommonStrings.kCantOpenHelpExpl",
                QStringLiteral("The manual \"^0\" is there, but no program to open it was found. Install a program "
                               "that shows PDF files, or open the manual from its folder."));
}

QString kOpenInWebMsg()
{
    return text("kCommonStrings.kOpenInWebMsg", QStringLiteral("Would you like to open, ^0 in your web browser?"));
}

QString kOpenInWeb()
{
    return text("kCommonStrings.kOpenInWeb",
                QStringLiteral("Would You Like to Open the following URL in your Web browser?"));
}

QString kDuplicate()
{
    return text("kCommonStrings.kDuplicate", QStringLiteral("Duplicate"));
}

QString kExport()
{
    return text("kCommonStrings.kExport", QStringLiteral("Export"));
}

} // namespace kCommonStrings

namespace Localization {

QString kLibrary()
{
    return text("Localization.kLibrary", QStringLiteral("Library"));
}

QString kUnableToCreateDatabase()
{
    return text("Localization.kUnableToCreateDatabase", QStringLiteral("Unable To Create Database"));
}

QString kUnableToMakeDatabaseMSG()
{
    // As in kCantFindHelpExpl, the default is put together from two literals around the
    // support-page address, which is read on each call.
    return text("Localization.kUnableToMakeDatabaseMSG",
                QStringLiteral("Could not create the database in your Application Support folder. Make sure "
                               "you have write permission on this directory. The application will now quit. "
                               "If you are unable to solve this issue, please visit ")
                    + MakerAddresses::get(MakerAddresses::Address::SupportPage)
                    + QStringLiteral(" and we will work with you to solve this problem."));
}

QString kImportKeywordsFilterMsg()
{
    return text("Localization.kImportKeywordsFilterMsg", QStringLiteral("Select a list of keywords to import..."));
}

QString kNoWebSiteSelected()
{
    // The \r\r splits the title from the explanation, the form that MGlobals::MsgBox splits into
    // the message and the explanation.
    return text("Localization.kNoWebSiteSelected",
                QStringLiteral("Please select a website to add keywords\r\rKeywords are assigned to each "
                               "individual web sites so you must select one from the web sites list."));
}

QString kResearch()
{
    return text("Localization.kResearch", QStringLiteral("Research"));
}

QString kTools()
{
    return text("Localization.kTools", QStringLiteral("Tools"));
}

QString kSuggestKeywords()
{
    return text("Localization.kSuggestKeywords", QStringLiteral("Suggest Keywords"));
}

QString kNoRelatedFound()
{
    return text("Localization.kNoRelatedFound", QStringLiteral("No Related Keywords Found"));
}

QString kResearchSelectedKeywords()
{
    return text("Localization.kResearchSelectedKeywords", QStringLiteral("Research Selected Keywords"));
}

QString kUpdateRelatedKeywords()
{
    return text("Localization.kUpdateRelatedKeywords", QStringLiteral("Update Related Keywords"));
}

} // namespace Localization
