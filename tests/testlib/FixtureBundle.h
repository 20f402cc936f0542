#pragma once
// A bundle in a temporary folder: an "Info" file, a "Resources" folder and whatever a test puts
// there. install() makes it the main bundle until the fixture goes (or uninstall()).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testlib {

class FixtureBundle {
public:
    // info: the Info file's lines ("Identifier=...").
    explicit FixtureBundle(const QByteArray& info = QByteArray());
    ~FixtureBundle();
    FixtureBundle(const FixtureBundle&) = delete;
    FixtureBundle& operator=(const FixtureBundle&) = delete;

    QString path() const { return m_dir.path(); }
    // A path inside the bundle ("Resources/picture.png").
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    QString resourcePath(const QString& name) const;
    // Writes a file inside the bundle, making its folders.
    void write(const QString& relative, const QByteArray& bytes = QByteArray()) const;

    void install() const;
    // Back to the program's own main bundle.
    static void uninstall();

private:
    QTemporaryDir m_dir;
};

} // namespace testlib
