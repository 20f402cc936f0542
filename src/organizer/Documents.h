#pragma once
// The document file types the program knows, made once at start-up; the open dialog of the
// keyword import offers them as its filter.

#include <QString>
#include <QList>
#include <QStringList>

namespace Documents {

struct FileType {
    QString name;
    QStringList extensions;
    // Mac file type and creator codes: kept for the record, Linux has no use for them.
    QString macType;
    QString macCreator;

};

// One filter of the framework's file dialogs that offers the types together, e.g.
// "TEXT, CSV (*.txt *.csv)".
QString filter(const QList<const FileType*>& types);

// Makes the types; the start-up routine calls it once, before the application object is made.
void _Initialize();

const FileType& TEXT();
const FileType& CSV();

} // namespace Documents
