/*
 * Keeps accounts, matches, mail and match history in one SQLite file. Store::open() prepares the
 * directory, file modes, connection and tables, and hands out a Store that closes the database
 * when destroyed. Each operation prepares its own Statement, and those that change data do so
 * inside a Transaction. Failures pass through write() into a flag that all nested transactions
 * share, and the outermost one commits or rolls back by it. Accounts and matches travel through
 * shared column lists, so the lists and the bind and read helpers must agree in order.
 */
#include "tools/localserver/store.h"

#include "foundation/core/files.h"
#include "tools/localserver/wire.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace localserver {

namespace {

// Stamped into the file's user_version each time the database is opened.
constexpr int SchemaVersion = 1;

// Runs at every open, so each statement has to be harmless on a database that already has its
// tables. IF NOT EXISTS leaves an existing table as it is: a column added here does not reach
// older files by itself. The UNIQUE key refuses two accounts whose names give the same key, and
// AUTOINCREMENT keeps the numbers of deleted rows from being used again.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    name BLOB NOT NULL, key BLOB NOT NULL UNIQUE, pwhash BLOB, email BLOB,
    identified INTEGER, idnumber BLOB, level INTEGER, member INTEGER, banned INTEGER, muted INTEGER,
    invisible INTEGER, card_name BLOB, free1 BLOB, sex BLOB, free2 BLOB, options BLOB, country BLOB,
    further BLOB, location BLOB, rating REAL, experience INTEGER, old_rating REAL, won INTEGER,
    lost INTEGER, other INTEGER, last_seen INTEGER, last_address BLOB, last_info BLOB,
    general_chat INTEGER, user_message BLOB, created INTEGER);
CREATE TABLE IF NOT EXISTS matches (
    no INTEGER PRIMARY KEY AUTOINCREMENT,
    p0 INTEGER, p1 INTEGER, length INTEGER, s0 INTEGER, s1 INTEGER, crawford INTEGER, position BLOB,
    position_date INTEGER, game_over INTEGER, status INTEGER, absent0 INTEGER, absent1 INTEGER,
    rated INTEGER, started INTEGER, ended INTEGER);
CREATE TABLE IF NOT EXISTS mail (
    id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER, sender BLOB, sent INTEGER, text BLOB);
CREATE INDEX IF NOT EXISTS mail_account ON mail(account, id);
CREATE TABLE IF NOT EXISTS history (
    id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER, at INTEGER, opponent BLOB, own INTEGER,
    opp INTEGER, length INTEGER, own_rating BLOB, opp_rating BLOB, flag INTEGER);
CREATE INDEX IF NOT EXISTS history_account ON history(account, id);
)sql";

// Column lists in the order the bind and read helpers below use them.
constexpr const char* AccountColumns =
    "name, key, pwhash, email, identified, idnumber, level, member, banned, muted, invisible, card_name, "
    "free1, sex, free2, options, country, further, location, rating, experience, old_rating, won, lost, "
    "other, last_seen, last_address, last_info, general_chat, user_message, created";
// Must equal the number of names in the list: insertRow() makes this many placeholders, and
// updateRow() gives the row's id the next number. A count too small would make the id share a
// parameter with a column.
constexpr int AccountColumnCount = 31;
constexpr const char* MatchColumns = "p0, p1, length, s0, s1, crawford, position, position_date, game_over, "
                                     "status, absent0, absent1, rated, started, ended";
constexpr int MatchColumnCount = 15;

// One prepared statement; parameters and columns are numbered as SQLite numbers them.
class Statement {
public:
    // A failed prepare is logged and leaves a null statement. The object can still be used: row()
    // and run() then return false, and finalizing null does nothing.
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "brevalune-server: %s\n", sqlite3_errmsg(db));
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void text(int index, const std::string& value) {
        // Bound as a blob with its length, so zero bytes and text that is not UTF-8 come back
        // unchanged. SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because
        // bindAccount() passes a temporary from nameKey().
        sqlite3_bind_blob(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void integer(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    void real(int index, double value) { sqlite3_bind_double(m_stmt, index, value); }

    // True while a row is available.
    bool row() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    // Runs a statement that returns no rows.
    bool run() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_DONE; }

    std::string textAt(int column) {
        // SQLite gives a null pointer for NULL and for an empty blob; both become an empty string.
        const void* data = sqlite3_column_blob(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                    : std::string();
    }
    std::int64_t integerAt(int column) { return sqlite3_column_int64(m_stmt, column); }
    int intAt(int column) { return static_cast<int>(sqlite3_column_int64(m_stmt, column)); }
    double realAt(int column) { return sqlite3_column_double(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Numbers the parameters from `first`: placeholders(3, 1) gives "?1, ?2, ?3".
std::string placeholders(int count, int first) {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? ", ?" : "?") + std::to_string(first + i);
    return list;
}

// "a = ?1, b = ?2, ..." for an UPDATE over a column list.
std::string assignments(const char* columns) {
    std::string list;
    std::string_view rest = columns;
    // Starts at 1 like the bind helpers, so one helper serves both the INSERT and the UPDATE of a
    // table.
    int index = 1;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view column = rest.substr(0, comma);
        // The lists separate names with a comma and a blank, and the blank is not part of the
        // name.
        while (!column.empty() && column.front() == ' ')
            column.remove_prefix(1);
        if (!list.empty()) list += ", ";
        list += std::string(column) + " = ?" + std::to_string(index++);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return list;
}

// Binds in the order of AccountColumns, with parameters counted from 1. A new column needs a place
// in the schema, the list, its count, this helper and readAccount(). The id is not bound here:
// SQLite assigns it on insert, and updateRow() adds it for the WHERE clause.
void bindAccount(Statement& s, const Account& a) {
    int i = 1;
    s.text(i++, a.name);
    // Worked out again at each write, so a changed name and its key are stored together.
    s.text(i++, nameKey(a.name));
    s.text(i++, a.passwordHash);
    s.text(i++, a.email);
    s.integer(i++, a.identified);
    s.text(i++, a.idNumber);
    s.integer(i++, a.level);
    s.integer(i++, a.member);
    s.integer(i++, a.banned);
    s.integer(i++, a.muted);
    s.integer(i++, a.invisible);
    s.text(i++, a.cardName);
    s.text(i++, a.free1);
    s.text(i++, a.sex);
    s.text(i++, a.free2);
    s.text(i++, a.options);
    s.text(i++, a.country);
    s.text(i++, a.further);
    s.text(i++, a.location);
    s.real(i++, a.rating);
    s.integer(i++, a.experience);
    s.real(i++, a.oldRating);
    s.integer(i++, a.won);
    s.integer(i++, a.lost);
    s.integer(i++, a.other);
    s.integer(i++, a.lastSeen);
    s.text(i++, a.lastAddress);
    s.text(i++, a.lastInfo);
    s.integer(i++, a.generalChat);
    s.text(i++, a.userMessage);
    s.integer(i++, a.created);
}

Account readAccount(Statement& s) {
    Account a;
    // Result columns count from 0, and the SELECT puts the id before the list. The name is
    // therefore column 1 here and parameter 1 in bindAccount().
    int i = 0;
    a.id = s.integerAt(i++);
    a.name = s.textAt(i++);
    ++i; // the key is derived from the name
    a.passwordHash = s.textAt(i++);
    a.email = s.textAt(i++);
    a.identified = s.intAt(i++) != 0;
    a.idNumber = s.textAt(i++);
    a.level = s.intAt(i++);
    a.member = s.intAt(i++) != 0;
    a.banned = s.intAt(i++) != 0;
    a.muted = s.intAt(i++);
    a.invisible = s.intAt(i++) != 0;
    a.cardName = s.textAt(i++);
    a.free1 = s.textAt(i++);
    a.sex = s.textAt(i++);
    a.free2 = s.textAt(i++);
    a.options = s.textAt(i++);
    a.country = s.textAt(i++);
    a.further = s.textAt(i++);
    a.location = s.textAt(i++);
    a.rating = s.realAt(i++);
    a.experience = s.intAt(i++);
    a.oldRating = s.realAt(i++);
    a.won = s.intAt(i++);
    a.lost = s.intAt(i++);
    a.other = s.intAt(i++);
    a.lastSeen = static_cast<std::time_t>(s.integerAt(i++));
    a.lastAddress = s.textAt(i++);
    a.lastInfo = s.textAt(i++);
    a.generalChat = s.intAt(i++) != 0;
    a.userMessage = s.textAt(i++);
    a.created = static_cast<std::time_t>(s.integerAt(i++));
    return a;
}

// Follows MatchColumns as bindAccount() follows its list; the match number is left to SQLite or
// updateRow().
void bindMatch(Statement& s, const Match& m) {
    int i = 1;
    s.integer(i++, m.player[0]);
    s.integer(i++, m.player[1]);
    s.integer(i++, m.length);
    s.integer(i++, m.score[0]);
    s.integer(i++, m.score[1]);
    s.integer(i++, m.crawford);
    s.text(i++, m.position);
    s.integer(i++, m.positionDate);
    s.integer(i++, m.gameOverSinceSave);
    // Stored as the enum's number, so renumbering MatchStatus would change what existing rows say.
    s.integer(i++, static_cast<int>(m.status));
    s.integer(i++, m.absent[0]);
    s.integer(i++, m.absent[1]);
    s.integer(i++, m.rated);
    s.integer(i++, m.started);
    s.integer(i++, m.ended);
}

Match readMatch(Statement& s) {
    Match m;
    int i = 0;
    m.no = s.intAt(i++);
    m.player[0] = s.integerAt(i++);
    m.player[1] = s.integerAt(i++);
    m.length = s.intAt(i++);
    m.score[0] = s.intAt(i++);
    m.score[1] = s.intAt(i++);
    m.crawford = s.intAt(i++) != 0;
    m.position = s.textAt(i++);
    m.positionDate = static_cast<std::time_t>(s.integerAt(i++));
    m.gameOverSinceSave = s.intAt(i++) != 0;
    const int status = s.intAt(i++);
    // A stored number outside 0 to 3 is read as Unfinished instead of being cast to a value the
    // enum does not name.
    m.status = status >= 0 && status <= 3 ? static_cast<MatchStatus>(status) : MatchStatus::Unfinished;
    m.absent[0] = s.intAt(i++) != 0;
    m.absent[1] = s.intAt(i++) != 0;
    m.rated = s.intAt(i++) != 0;
    m.started = static_cast<std::time_t>(s.integerAt(i++));
    m.ended = static_cast<std::time_t>(s.integerAt(i++));
    return m;
}

// One row of a record table, its columns bound by `bind` in the order of `columns`.
template <class Bind>
bool insertRow(sqlite3* db, const char* table, const char* columns, int count, Bind bind) {
    // Table and column names are joined into the SQL because parameters can stand only for values.
    // The callers here pass constants, and the data goes through `bind`.
    Statement s(db, std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" +
                        placeholders(count, 1) + ")");
    bind(s);
    return s.run();
}

// Overwrites all listed columns of one row. The id takes the parameter after them: a match has 15
// columns, so its condition is "no = ?16". An id that matches no row still returns true, because
// the statement itself finishes normally.
template <class Bind>
bool updateRow(sqlite3* db, const char* table, const char* columns, int count, const char* key,
               std::int64_t id, Bind bind) {
    Statement s(db, std::string("UPDATE ") + table + " SET " + assignments(columns) + " WHERE " + key +
                        " = ?" + std::to_string(count + 1));
    bind(s);
    s.integer(count + 1, id);
    return s.run();
}

} // namespace

std::unique_ptr<Store> Store::open(const std::string& dataDir, std::string& error) {
    if (!core::ensureDirectory(dataDir)) {
        error = "cannot create the data directory " + dataDir;
        return nullptr;
    }
    const std::string path = core::withTrailingSlash(dataDir) + "server.db";
    // E-mail addresses and password hashes are nobody else's business on this machine; SQLite gives
    // its journal files the database's own mode.
    ::chmod(dataDir.c_str(), 0700);
    // Creates the file with its narrow mode before SQLite can create it with a wider one. There is
    // no O_TRUNC, so an existing database keeps its contents. A failure is not reported here,
    // since the open below gives its own error.
    const int created = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (created >= 0) ::close(created);
    // A database left readable by others (an older run, a copy) is closed to them, and so are its
    // journal files, which SQLite would otherwise recreate with the database's mode.
    for (const char* suffix : {"", "-wal", "-shm"})
        ::chmod((path + suffix).c_str(), 0600);
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use one
    // Store at the same time.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually returns a handle even when opening fails, and it must still be closed.
        // The message is copied first because it belongs to the handle.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the Store owns the handle, and the early return below closes it through the
    // destructor.
    std::unique_ptr<Store> store(new Store(db));
    sqlite3_busy_timeout(db, 2000);
    // WAL with NORMAL syncing survives the process being killed at any point; only a power cut can
    // lose the last transactions, and never corrupts the file.
    if (!store->exec("PRAGMA journal_mode = WAL;") || !store->exec("PRAGMA synchronous = NORMAL;") ||
        !store->exec(Schema)) {
        error = "cannot set up " + path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    store->exec(("PRAGMA user_version = " + std::to_string(SchemaVersion) + ";").c_str());
    return store;
}

Store::~Store() {
    // Closing fails while a statement is still open; the methods here keep theirs as locals,
    // finalized before they return.
    sqlite3_close(m_db);
}

bool Store::exec(const char* sql) {
    char* message = nullptr;
    const bool ok = sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "brevalune-server: %s\n", message ? message : "database error");
    sqlite3_free(message);
    return ok;
}

// Passes `ok` through, so callers can return it directly. A failure stays marked until the next
// outermost transaction starts, so a later success in the same transaction does not hide it.
bool Store::write(bool ok) {
    if (!ok) {
        std::fprintf(stderr, "brevalune-server: database write failed: %s\n", sqlite3_errmsg(m_db));
        m_failed = true;
    }
    return ok;
}

// Only a transaction opened at depth 0 talks to SQLite; inner ones just count, as SQLite does not
// nest BEGIN. When saveMatch() and addHistory() run inside a Transaction that is already open, a
// failed write in either undoes both.
Store::Transaction::Transaction(Store& store) : m_store(store), m_outer(store.m_depth == 0) {
    if (m_outer) {
        m_store.m_failed = false;
        // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here
        // and not between two writes.
        m_store.exec("BEGIN IMMEDIATE;");
    }
    ++m_store.m_depth;
}

Store::Transaction::~Transaction() {
    --m_store.m_depth;
    if (m_outer) m_store.exec(m_store.m_failed ? "ROLLBACK;" : "COMMIT;");
}

// Returns the accounts in id order. A statement that could not be prepared gives an empty list,
// just as an empty table does.
std::vector<Account> Store::loadAccounts() {
    std::vector<Account> accounts;
    Statement s(m_db, std::string("SELECT id, ") + AccountColumns + " FROM accounts ORDER BY id");
    while (s.row())
        accounts.push_back(readAccount(s));
    return accounts;
}

std::vector<Match> Store::loadMatches() {
    std::vector<Match> matches;
    Statement s(m_db, std::string("SELECT no, ") + MatchColumns + " FROM matches ORDER BY no");
    while (s.row())
        matches.push_back(readMatch(s));
    return matches;
}

// Ignores the id passed in and fills it with the one SQLite assigned. When the insert fails, for
// instance on a name whose key is taken, the id is left alone.
bool Store::insertAccount(Account& account) {
    Transaction transaction(*this);
    if (!write(insertRow(m_db, "accounts", AccountColumns, AccountColumnCount,
                         [&](Statement& s) { bindAccount(s, account); })))
        return false;
    // Has to be read before anything else is inserted on this connection, which would replace the
    // value.
    account.id = sqlite3_last_insert_rowid(m_db);
    return true;
}

bool Store::saveAccount(const Account& account) {
    Transaction transaction(*this);
    return write(updateRow(m_db, "accounts", AccountColumns, AccountColumnCount, "id", account.id,
                           [&](Statement& s) { bindAccount(s, account); }));
}

// Works like insertAccount(): the new row's number is written back into `match` on success.
bool Store::insertMatch(Match& match) {
    Transaction transaction(*this);
    if (!write(insertRow(m_db, "matches", MatchColumns, MatchColumnCount,
                         [&](Statement& s) { bindMatch(s, match); })))
        return false;
    match.no = static_cast<int>(sqlite3_last_insert_rowid(m_db));
    return true;
}

bool Store::saveMatch(const Match& match) {
    Transaction transaction(*this);
    return write(updateRow(m_db, "matches", MatchColumns, MatchColumnCount, "no", match.no,
                           [&](Statement& s) { bindMatch(s, match); }));
}

bool Store::addMail(std::int64_t account, MailItem& item) {
    // Declared before the statement, so it is destroyed after it: the statement is finalized by
    // the time COMMIT or ROLLBACK runs.
    Transaction transaction(*this);
    Statement s(m_db, "INSERT INTO mail (account, sender, sent, text) VALUES (?1, ?2, ?3, ?4)");
    s.integer(1, account);
    s.text(2, item.sender);
    s.integer(3, item.sent);
    s.text(4, item.text);
    if (!write(s.run())) return false;
    item.id = sqlite3_last_insert_rowid(m_db);
    return true;
}

// Oldest first; the ids returned are the ones removeMail() takes as its upper bound.
std::vector<MailItem> Store::mail(std::int64_t account) {
    std::vector<MailItem> items;
    Statement s(m_db, "SELECT id, sender, sent, text FROM mail WHERE account = ?1 ORDER BY id");
    s.integer(1, account);
    while (s.row())
        items.push_back({s.integerAt(0), s.textAt(1), static_cast<std::time_t>(s.integerAt(2)), s.textAt(3)});
    return items;
}

int Store::mailCount(std::int64_t account) {
    Statement s(m_db, "SELECT COUNT(*) FROM mail WHERE account = ?1");
    s.integer(1, account);
    // A failed query counts as no mail.
    return s.row() ? s.intAt(0) : 0;
}

// Deletes up to and including `lastId`, so mail that came in after a listing survives. If 3 and 5
// were listed and 6 arrived since, removing up to 5 leaves 6.
bool Store::removeMail(std::int64_t account, std::int64_t lastId) {
    Transaction transaction(*this);
    Statement s(m_db, "DELETE FROM mail WHERE account = ?1 AND id <= ?2");
    s.integer(1, account);
    s.integer(2, lastId);
    return write(s.run());
}

// Keeps the newest `keep` items by id and deletes the rest of this account's mail. With ids 3, 5,
// 8, 9 and keep 2, the inner query picks 9 and 8, and 3 and 5 go. Zero deletes everything; a
// negative number means no limit to SQLite, so nothing is deleted.
bool Store::trimMail(std::int64_t account, int keep) {
    Transaction transaction(*this);
    Statement s(m_db, "DELETE FROM mail WHERE account = ?1 AND id NOT IN "
                      "(SELECT id FROM mail WHERE account = ?1 ORDER BY id DESC LIMIT ?2)");
    s.integer(1, account);
    s.integer(2, keep);
    return write(s.run());
}

// The two ratings are stored as the text the caller supplies, so they come back from history()
// exactly as written.
bool Store::addHistory(std::int64_t account, const HistoryItem& item) {
    Transaction transaction(*this);
    Statement s(m_db, "INSERT INTO history (account, at, opponent, own, opp, length, own_rating, opp_rating, "
                      "flag) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    s.integer(1, account);
    s.integer(2, item.at);
    s.text(3, item.opponent);
    s.integer(4, item.own);
    s.integer(5, item.opp);
    s.integer(6, item.length);
    s.text(7, item.ownRating);
    s.text(8, item.oppRating);
    s.integer(9, item.flag);
    return write(s.run());
}

// Newest first, by order of insertion and not by the `at` time. The braces below fill a
// HistoryItem in the order of the SELECT list, so the two have to change together.
std::vector<HistoryItem> Store::history(std::int64_t account, int limit) {
    std::vector<HistoryItem> items;
    Statement s(m_db, "SELECT at, opponent, own, opp, length, own_rating, opp_rating, flag FROM history "
                      "WHERE account = ?1 ORDER BY id DESC LIMIT ?2");
    s.integer(1, account);
    s.integer(2, limit);
    while (s.row())
        items.push_back({static_cast<std::time_t>(s.integerAt(0)), s.textAt(1), s.intAt(2), s.intAt(3),
                         s.intAt(4), s.textAt(5), s.textAt(6), s.intAt(7)});
    return items;
}

} // namespace localserver
