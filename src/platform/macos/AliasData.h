#pragma once
// An alias: a record that finds a file or folder again (by its path, or by its path from a second
// item when made relative to one). It is held in a Memory Manager handle that the object owns and
// disposes of once.

#include <QByteArray>

#include <memory>

class FSRef;

class AliasData {
public:
    // Takes over handle.
    explicit AliasData(qint32 aliasHandle);
    // An alias of target (relative to relativeTo when given); a null target, or no alias made,
    // raises NilObjectException.
    AliasData(const FSRef* target, const FSRef* relativeTo);
    // An alias from the bytes GetData gave out.
    explicit AliasData(const QByteArray& bytes);
    ~AliasData();
    AliasData(const AliasData&) = delete;
    AliasData& operator=(const AliasData&) = delete;

    qint32 Handle() const { return pAliasHandle; }
    qint32 LastError() const { return pLastError; }
    // The item the alias names; nullptr with the reason in LastError. changed tells whether the
    // alias was brought up to date.
    std::unique_ptr<FSRef> Resolve(bool& changed);
    std::unique_ptr<FSRef> Resolve(const FSRef* relativeTo, bool& changed);
    // The alias's bytes, for storing; NilObjectException when the object holds no alias.
    QByteArray GetData() const;
    void Destructor();

    qint32 pAliasHandle = 0;

private:
    std::unique_ptr<FSRef> resolve(const FSRef* relativeTo, bool& changed);

    qint32 pLastError = 0;
};
