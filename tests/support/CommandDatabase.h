#pragma once

// The user's voice commands as the application's database holds them, and a rollback
// journal that takes them over: SQLite plays a journal found beside a database back into
// it at the next statement, whoever wrote it. Programs that include this link sqlite3.
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace commanddb {

// Runs `sql` on the database at `path`, with the count of its custom commands, -1 on failure.
inline int run(const QString &path, const QByteArray &sql, QByteArray *journal = nullptr)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *count = nullptr;
    int n = -1;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT count(*) FROM DBCustomizeCmdList", -1, &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW)
        n = sqlite3_column_int(count, 0);
    QFile left(path + "-journal"); // while a transaction is open
    if (journal && left.open(QIODevice::ReadOnly))
        *journal = left.readAll();
    sqlite3_finalize(count);
    sqlite3_close(db);
    return n;
}

inline bool make(const QString &path, int rows)
{
    QByteArray sql = "CREATE TABLE DBCustomizeCmdList(cmdType, customCmd, customName, cmdWord, cmdExecute, typeIndex);";
    for (int n = 0; n < rows; ++n)
        sql +=
            "INSERT INTO DBCustomizeCmdList(cmdType, customCmd) VALUES('text', 'word " + QByteArray::number(n) + "');";
    return run(path, "BEGIN;" + sql + "COMMIT;") == rows;
}

inline int rows(const QString &path)
{
    return run(path, {});
}

// What a writer of a database of `rows` commands left when it stopped inside a transaction.
inline QByteArray takeoverJournal(int rows)
{
    QTemporaryDir dir;
    QByteArray journal;
    make(dir.filePath("page.sqlite"), rows);
    run(dir.filePath("page.sqlite"),
        "PRAGMA synchronous=OFF; BEGIN; DELETE FROM DBCustomizeCmdList; CREATE TABLE z(a);", &journal);
    return journal;
}

} // namespace commanddb
