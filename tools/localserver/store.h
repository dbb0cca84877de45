#pragma once

// The server's persistent state: one SQLite database in the data directory. Texts are stored as
// blobs, byte for byte, since they are Windows-1252 and never UTF-8. The database runs in WAL mode,
// and every change is one transaction (or a group under `Transaction`), so killing the server at any
// moment leaves the last committed state.

#include "tools/localserver/model.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace localserver {

class Store {
public:
    // Opens (creating when missing) `dataDir`/server.db; nothing, with `error` set, on failure.
    static std::unique_ptr<Store> open(const std::string& dataDir, std::string& error);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::vector<Account> loadAccounts();
    std::vector<Match> loadMatches();

    // Inserts give the record its id (the account id, the match number). Writes report failure
    // (a full disk) with false; the caller's in-memory state stays as it is.
    bool insertAccount(Account& account);
    bool saveAccount(const Account& account);
    bool insertMatch(Match& match);
    bool saveMatch(const Match& match);

    bool addMail(std::int64_t account, MailItem& item);
    std::vector<MailItem> mail(std::int64_t account);
    int mailCount(std::int64_t account);
    // Removes the messages up to and including `lastId` (those just delivered).
    bool removeMail(std::int64_t account, std::int64_t lastId);
    // Keeps only the newest `keep` messages of a mailbox.
    bool trimMail(std::int64_t account, int keep);

    bool addHistory(std::int64_t account, const HistoryItem& item);
    // The newest `limit` lines, newest first.
    std::vector<HistoryItem> history(std::int64_t account, int limit);

    // Several writes that land together or not at all; commits when it goes out of scope, unless a
    // write inside it failed.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Store& m_store;
        bool m_outer;
    };

private:
    explicit Store(sqlite3* db) : m_db(db) {}
    bool exec(const char* sql);
    bool write(bool ok);

    sqlite3* m_db = nullptr;
    int m_depth = 0;       // open Transaction scopes
    bool m_failed = false; // a write failed inside the open transaction
};

} // namespace localserver
