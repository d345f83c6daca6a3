#pragma once

// The voice commands' database as a user has it, and a rollback journal that takes it
// over: SQLite plays a journal found beside a database back into it at the next
// statement, whoever wrote the journal. Programs that include this link sqlite3.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace commanddb {

// A database of `rows` custom commands at `path`, as the application's tables hold them.
inline bool make(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    QByteArray sql = "CREATE TABLE DBCommonCmdList(cmdType, customCmd, customName, cmdWord, cmdExecute, typeIndex);"
                     "CREATE TABLE DBCustomizeCmdList(cmdType, customCmd, customName, cmdWord, cmdExecute, typeIndex);"
                     "BEGIN;";
    for (int n = 0; n < rows; ++n)
        sql += "INSERT INTO DBCustomizeCmdList(cmdType, customCmd, customName) VALUES('text', 'word "
               + QByteArray::number(n) + "', 'the text of a command of the user''s');";
    sql += "COMMIT;";
    const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                      && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

// The journal a writer of a database of `rows` commands left when it stopped in the
// middle of a transaction; played back, it makes any database made as above that one.
inline QByteArray takeoverJournal(int rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.sqlite");
    sqlite3 *db = nullptr;
    QByteArray journal;
    if (make(path, rows) && sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN; DELETE FROM DBCustomizeCmdList; CREATE TABLE z(a);",
                        nullptr, nullptr, nullptr)
               == SQLITE_OK) {
        QFile file(path + "-journal");
        if (file.open(QIODevice::ReadOnly))
            journal = file.readAll();
    }
    sqlite3_close(db);
    return journal;
}

// The custom commands in the database at `path`, a journal beside it played back first;
// -1 when it cannot be read.
inline int rows(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *count = nullptr;
    int n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT count(*) FROM DBCustomizeCmdList", -1, &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW)
        n = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return n;
}

} // namespace commanddb
