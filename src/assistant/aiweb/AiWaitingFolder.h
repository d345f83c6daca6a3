#pragma once

#include <QString>

#include <optional>

// The folder the AI page's downloads wait in for their save dialog. It holds nothing
// else of the application's, so no name a page gives can be a file the application
// reads or writes, and a run that ended without removing its downloads (killed,
// crashed) leaves nothing that the next start cannot simply remove. Every file in it
// is made, read and removed by its bare name through a descriptor of the folder opened
// without following a link, never by a path: a link found inside is removed as a link,
// never followed. Main thread.
class AiWaitingFolder {
public:
    explicit AiWaitingFolder(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    // Makes the folder when missing (0700); false, with why, when what stands there is
    // not a real folder of this user's alone.
    bool ensure(QString *why) const;
    // A new empty file of its own (0600) under the first name no entry had: "r.docx",
    // else "r (1).docx", "r (2).docx", ... Made, not just looked for, so two downloads
    // of one name never share it. Its bare name; nothing when none could be made.
    std::optional<QString> reserve(const QString &name) const;
    // The file, and what the engine writes beside it while it runs, go.
    void remove(const QString &name) const;
    // Readable and writable by this user only, whoever wrote it last.
    void keepPrivate(const QString &name) const;
    // The file for reading (a descriptor the caller closes), -1 when it is not a
    // regular file there.
    int openForReading(const QString &name) const;

    // Removes everything in the folder: what a run that ended with downloads waiting
    // left. Only when it is a real folder of this user's (not a link): the number of
    // entries removed, -1 when it was not emptied, 0 when there is none.
    static int empty(const QString &path);

private:
    // The folder opened without following a link, checked once more as opened; -1 when
    // it is not this user's alone.
    int open() const;

    QString m_path;
};
