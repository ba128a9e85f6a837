#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string>

namespace quenzit {

// A file operation that failed; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces the file's content in one step: the bytes go to a sibling temporary file, which then
// takes the file's place, so a reader never sees half a file and a failure leaves the old content.
// Missing directories are created. With `ownerOnly`, the new file is readable by its owner alone.
void replaceFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly);

// Creates a new file readable by its owner alone and writes the bytes; fails when it exists.
void writeNewPrivateFile(const QString& path, const QByteArray& bytes);

// Creates the parent directories of the path; the ones it creates only their owner may enter.
void makeParentDirectories(const QString& path);

// Creates the directory and any missing parents, each one it creates owner-only.
void makeOwnerOnlyDirectories(const QString& dir);

} // namespace quenzit
