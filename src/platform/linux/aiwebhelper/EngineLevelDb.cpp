/*
 * Opens an engine's leveldb folder in place, either to read every record or to delete some. open
 * accepts only a real directory, never creates a database, and turns on paranoid checks. Both
 * scans use an iterator that verifies checksums and fills no cache. Pruning gathers its deletions
 * into one batch, writes it synchronously and then compacts.
 */
#include "EngineLevelDb.h"

#include <QFile>

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <memory>
#include <sys/stat.h>

namespace platform::linuxbackend::pagestores {
namespace {

std::unique_ptr<leveldb::DB> open(const QString &dir)
{
    // A folder put where a database is expected is never followed: its files are not ours.
    struct stat st = {};
    const QByteArray path = QFile::encodeName(dir);
    // lstat does not follow links, so a symlink to a folder fails S_ISDIR and is refused.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    leveldb::Options options;
    // A missing database stays missing instead of an empty one being made.
    options.create_if_missing = false;
    options.paranoid_checks = true;
    leveldb::DB *db = nullptr;
    if (!leveldb::DB::Open(options, path.toStdString(), &db).ok())
        return nullptr;
    return std::unique_ptr<leveldb::DB>(db);
}

QByteArrayView view(const leveldb::Slice &s)
{
    return QByteArrayView(s.data(), qsizetype(s.size()));
}

// Every record checked as it is read, none kept in the cache for later.
leveldb::ReadOptions scanning()
{
    leveldb::ReadOptions read;
    read.verify_checksums = true;
    read.fill_cache = false;
    return read;
}

} // namespace

bool scanLevelDb(const QString &dir, const std::function<void(QByteArrayView key, QByteArrayView value)> &each)
{
    const auto db = open(dir);
    if (!db)
        return false;
    const std::unique_ptr<leveldb::Iterator> it(db->NewIterator(scanning()));
    for (it->SeekToFirst(); it->Valid(); it->Next())
        each(view(it->key()), view(it->value()));
    // A read error ends the loop and shows in status, so the scan reports false even though `each`
    // has already seen the earlier pairs.
    return it->status().ok();
}

bool pruneLevelDb(const QString &dir, const std::function<bool(QByteArrayView key)> &drop)
{
    const auto db = open(dir);
    if (!db)
        return false;
    leveldb::WriteBatch batch;
    {
        const std::unique_ptr<leveldb::Iterator> it(db->NewIterator(scanning()));
        for (it->SeekToFirst(); it->Valid(); it->Next())
            if (drop(view(it->key())))
                batch.Delete(it->key());
        // Nothing is written when the scan met an error.
        if (!it->status().ok())
            return false;
    }
    leveldb::WriteOptions write;
    write.sync = true;
    if (!db->Write(write, &batch).ok())
        return false;
    // Null bounds compact the whole key range, rewriting files so the deleted records' disk space
    // is given back.
    db->CompactRange(nullptr, nullptr);
    return true;
}

} // namespace platform::linuxbackend::pagestores
