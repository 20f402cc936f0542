#include "organizer/Documents.h"

namespace Documents {

namespace {

FileType& text()
{
    static FileType type;
    return type;
}

FileType& csv()
{
    static FileType type;
    return type;
}

} // namespace

QString filter(const QList<const FileType*>& types)
{
    QStringList names;
    QStringList patterns;
    for (const FileType* type : types) {
        names.append(type->name);
        for (const QString& extension : type->extensions)
            patterns.append(QStringLiteral("*.") + extension);
    }
    return names.join(QStringLiteral(", ")) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

void _Initialize()
{
    text() = {QStringLiteral("TEXT"), {QStringLiteral("txt")}, QStringLiteral("TEXT"), QStringLiteral("????")};
    csv() = {QStringLiteral("CSV"), {QStringLiteral("csv")}, QStringLiteral("????"), QStringLiteral("????")};
}

// Made on first use should start-up not have made them (as in a program that links the
// organizer without the shell's start-up).
const FileType& TEXT()
{
    if (text().name.isEmpty())
        _Initialize();
    return text();
}

const FileType& CSV()
{
    if (csv().name.isEmpty())
        _Initialize();
    return csv();
}

} // namespace Documents
