#pragma once
// Gives a test executable a temporary HOME and XDG folders before anything reads them, so no test
// reads or writes the real home folder.

#include <QString>
#include <QTemporaryDir>

namespace testlib {

class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString dataHome() const;
    QString configHome() const;

private:
    QTemporaryDir m_dir;
};

} // namespace testlib
