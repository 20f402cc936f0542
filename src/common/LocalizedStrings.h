#pragma once
// The texts several windows share. Each is looked up by its qualified name with its English
// default on every call; "^0" and "^1" are filled in by the caller afterwards.

#include <QString>

namespace kCommonStrings {
QString kCantFindHelp();
QString kCantFindHelpExpl();
// The user guide is there but nothing opens it; ^0 is its file.
QString kCantOpenHelp();
QString kCantOpenHelpExpl();
QString kOpenInWebMsg();
QString kOpenInWeb();
QString kDuplicate();
QString kExport();
} // namespace kCommonStrings

namespace Localization {
QString kLibrary();
QString kUnableToCreateDatabase();
QString kUnableToMakeDatabaseMSG();
QString kImportKeywordsFilterMsg();
QString kNoWebSiteSelected();
QString kResearch();
QString kTools();
QString kSuggestKeywords();
QString kNoRelatedFound();
QString kResearchSelectedKeywords();
QString kUpdateRelatedKeywords();
} // namespace Localization
