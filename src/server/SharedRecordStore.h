#pragma once

#include "server/RecordFinder.h"
#include "server/RecordSearch.h"
#include "server/SharedRecord.h"
#include "server/SqlDialect.h"
#include "server/WriteOutcome.h"
#include "server/WriteQueue.h"
#include "store/TravelRecord.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct StoreCounts
{
    qint64 records = 0, posts = 0, installations = 0, aliases = 0;
};

// The server's data: shared records, forum posts, installations (banned or not) and aliases,
// in an SQLite file or a PostgreSQL database with the same schema. Every thread that calls
// it gets a connection of its own, opened on its first call. Schema changes are numbered
// migrations applied by open().
class SharedRecordStore
{
public:
    // Writes per installation and hour.
    struct Limits
    {
        int postsPerHour;
        int recordsPerHour;
    };
    static constexpr Limits kDefaultLimits{30, 2000};

    // location: a file name, or "postgresql://user:password@host:port/dbname".
    // searchWindow: how searches choose their plan (see RecordFinder).
    explicit SharedRecordStore(QString location, Limits limits = kDefaultLimits,
                               SearchWindow searchWindow = {});
    ~SharedRecordStore();
    SharedRecordStore(const SharedRecordStore&) = delete;
    SharedRecordStore& operator=(const SharedRecordStore&) = delete;

    // Connects and brings the schema up to date; false with error() set when that fails, or
    // when the database was made by a newer program.
    bool open();
    QString error() const { return m_error; }

    static constexpr int kSchemaVersion = 5;

    // Shares a record of an installation; alias empty for anonymous sharing.
    WriteOutcome shareRecord(const QString& installation, const QString& alias,
                             const TravelRecord& record, qint64 now);
    WriteOutcome postToForum(const QString& installation, const QString& alias,
                             const QString& text, const QString& stamp, qint64 now);
    // The same without waiting, for the server's event loop: done gets the outcome on the
    // writer thread once the write is committed, and must not block.
    void shareRecord(const QString& installation, const QString& alias, const TravelRecord& record,
                     qint64 now, WriteQueue::Done done);
    void postToForum(const QString& installation, const QString& alias, const QString& text,
                     const QString& stamp, qint64 now, WriteQueue::Done done);

    // Stores many generated records in one transaction without the checks of shareRecord
    // (for filling a database for measurements); identifiers are drawn as usual.
    bool addRecordsInBulk(const QList<SharedRecord>& records);

    ResultPage<SharedRecord> findRecords(const RecordSearch& search);
    // Reads the sort keys and values that searches keep in memory (SQLite), so that the first
    // search need not read them; false when they cannot be read (searches then go without).
    bool prepareSearches();
    // The shared records of each Country value, for the record browser's map; none when the
    // database cannot be read.
    std::optional<QList<std::pair<QString, qint64>>> countryCounts();
    std::optional<SharedRecord> recordById(const QString& identifier);
    ResultPage<ForumPost> posts(int page); // newest first, kPageSize a page
    // Every shared record in the order they were shared, handed to each in turn.
    bool forEachRecord(const std::function<void(const SharedRecord&)>& each);

    // Operator commands. false when nothing matched or the database failed (see error()).
    bool setBanned(const QString& installation, bool banned);
    bool removeRecord(const QString& identifier);
    bool removePost(const QString& identifier);
    std::optional<StoreCounts> counts();

    // 16 letters and digits: the time in milliseconds, then nine from the system's random
    // source. Identifiers drawn later sort after those drawn earlier.
    static QString newIdentifier();
    // The form of an alias that decides who owns it: letter case does not count.
    static QString aliasKey(const QString& alias) { return alias.toCaseFolded(); }

private:
    QSqlDatabase connection();
    bool migrate(QSqlDatabase& db);
    QList<QStringList> migrations() const;
    // In a write transaction: holds the schema until the transaction ends and reads its
    // version (0 for a new database).
    std::optional<int> lockedSchemaVersion(QSqlDatabase& db);
    bool runMigration(QSqlDatabase& db, int version, const QStringList& statements);
    // The schema version read without a transaction; 0 when it cannot be read (a new
    // database, or one that the locked path must look at).
    int unlockedSchemaVersion(QSqlDatabase& db);
    bool newerSchema(int version); // sets the error that a newer program made the database
    // Runs statements in order on query, which keeps the last one's rows; at the first that
    // fails, sets the error to failure and the database's reason.
    bool runEach(QSqlQuery& query, const QStringList& statements, const QString& failure);
    SqlDialect::Engine engine() const;
    // The writer of shares and posts, started by the first of them.
    WriteQueue& writes();
    // The writes themselves, holding copies of their values.
    WriteQueue::Job shareJob(const QString& installation, const QString& alias, const TravelRecord& record,
                             qint64 now) const;
    WriteQueue::Job postJob(const QString& installation, const QString& alias, const QString& text,
                            const QString& stamp, qint64 now) const;

    QString m_location;
    Limits m_limits;
    SearchWindow m_searchWindow;
    SqlDialect m_dialect;
    QString m_connectionPrefix;
    QString m_error;
    std::unique_ptr<SortKeyIndex> m_sortKeys; // SQLite only
    std::once_flag m_writesStarted;
    std::unique_ptr<WriteQueue> m_writes; // ended before the connections of this store go
};
