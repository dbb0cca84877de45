// Connecting, logging in, identifying, creating accounts and leaving.

#include "tools/localserver/gameserver.h"

#include "foundation/core/strings.h"
#include "tools/localserver/password.h"
#include "tools/localserver/store.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace localserver {

namespace {

// The login field as the client sends it may start with '*'; the account's name does not.
std::string withoutStar(std::string_view login) {
    if (!login.empty() && login.front() == '*') login.remove_prefix(1);
    return std::string(login);
}

bool plausibleEmail(std::string_view email) {
    return !email.empty() && email.size() <= 180 && email.find('@') != std::string_view::npos &&
           email.find('.') != std::string_view::npos && email.find(' ') == std::string_view::npos;
}

// Holding back the replies to wrong passwords: the first waits this long (milliseconds), each further
// one twice as long, up to the most; an account's count is forgotten after a quiet while.
constexpr std::int64_t FirstFailureDelay = 250;
constexpr std::int64_t MaxFailureDelay = 8000;
constexpr std::int64_t FailureMemory = 15 * 60 * 1000;
// Wrong identification numbers one connection may try; later ones are refused unchecked.
constexpr int MaxIdGuesses = 5;

} // namespace

void GameServer::onVer(Session& s, std::string_view fields) {
    s.clientCode = toInt(fields);
    send(s, "#Ver:" + std::to_string(m_options.serverVersion));
    const int code = s.clientCode.value_or(0);
    if (m_options.minClientCode > 0 && code < m_options.minClientCode) {
        s.refused = true;
        reply(s, 7);
        return;
    }
    if (m_options.latestClientCode > 0 && code < m_options.latestClientCode)
        send(s, "#Upgrade:" + m_options.upgradeDate + ":" + m_options.upgradeText);
}

void GameServer::onNew(Session& s, std::string_view fields) {
    if (s.phase == Phase::LoggedIn) {
        reply(s, 5432);
        return;
    }
    if (s.refused) {
        reply(s, 7);
        return;
    }
    std::string_view rest = fields;
    const std::string login = withoutStar(takeField(rest));
    const std::string password(takeField(rest));
    const std::string info(takeField(rest));
    const std::string localAddress(rest);

    Account* a = accountByName(login);
    if (!a) return reply(s, 1);
    // A login right after a password change is checked against the new password.
    if (const auto change = m_passwordChanges.find(a->id); change != m_passwordChanges.end()) {
        change->second.logins.push_back(s.id);
        s.waiting.push_front("@New:" + std::string(fields));
        s.busy = true;
        return;
    }
    s.loginField = login;
    s.clientInfo = core::cutTo(info, 100);
    s.localAddress = core::cutTo(localAddress, 40);
    const std::int64_t account = a->id;
    offLoop<bool>(
        s, [hash = a->passwordHash, password] { return verifyPassword(hash, password); },
        [this, account](Session& checked, bool good) { loginChecked(checked, account, good); });
}

std::int64_t GameServer::failureDelay(int connectionFailures, int accountFailures) const {
    // The first failure is answered at once (a typing error); then each one waits twice as long.
    const int failures = std::max(connectionFailures, accountFailures);
    if (failures <= 1) return 0;
    return std::min<std::int64_t>(FirstFailureDelay << std::min(failures - 2, 16), MaxFailureDelay);
}

void GameServer::loginChecked(Session& s, std::int64_t account, bool passwordGood) {
    Account* a = findAccount(account);
    if (!a) return reply(s, 1);
    const std::int64_t now = steadyMilliseconds();
    FailureCount& failures = m_passwordFailures[account];
    if (now - failures.last > FailureMemory) failures.count = 0;
    if (!passwordGood) {
        ++failures.count;
        failures.last = now;
        ++s.loginFailures;
        s.account = 0;
        const std::int64_t delay = failureDelay(s.loginFailures, failures.count);
        if (delay == 0) return reply(s, 2);
        return later(s, delay, [this](Session& refused) { reply(refused, 2); });
    }
    // The owner's login ends the account's slowdown at once.
    m_passwordFailures.erase(account);
    s.loginFailures = 0;
    if (a->banned) return reply(s, 1020);
    s.account = a->id;
    if (Session* holder = sessionOf(a->id)) return takeOverOrRefuse(s, *holder);
    if (!a->identified) {
        s.phase = Phase::AwaitingId;
        return reply(s, 1030);
    }
    completeLogin(s, *a);
}

// A second login of an online account is refused while the first session lives. One that has been
// silent for a while is pinged in the computer player's name, which every client answers by itself;
// when no answer comes, its client is frozen or its connection dead, and the new login takes over.
void GameServer::takeOverOrRefuse(Session& s, Session& holder) {
    const std::int64_t now = steadyMilliseconds();
    if (now - holder.lastInput < std::int64_t(m_options.takeoverSilence) * 1000) return reply(s, 3);
    const std::int64_t pingedAt = holder.pingedAt ? holder.pingedAt : now;
    if (!holder.pingedAt) {
        holder.pingedAt = now;
        send(holder, std::string("#Ping:") + ComputerName + ":" + std::to_string(now % 1000000000));
    }
    const std::int64_t wait = std::max<std::int64_t>(0, pingedAt + m_options.probeWaitMs - now);
    const int holderId = holder.id;
    later(s, wait, [this, holderId](Session& login) {
        Session* previous = findSession(holderId);
        Account* a = findAccount(login.account);
        if (!a || a->banned) return reply(login, 1020);
        if (previous && previous->phase == Phase::LoggedIn && previous->account == a->id) {
            if (!previous->pingedAt) return reply(login, 3); // it answered
            m_log.add(holderId, TrafficLog::Direction::Event,
                      "dropped: no answer, its account logged in again");
            logout(*previous);
            m_transport.drop(holderId);
        } else if (sessionOf(a->id)) {
            return reply(login, 3);
        }
        if (!a->identified) {
            login.phase = Phase::AwaitingId;
            return reply(login, 1030);
        }
        completeLogin(login, *a);
    });
}

void GameServer::completeLogin(Session& s, Account& a) {
    const std::time_t now = std::time(nullptr);
    s.phase = Phase::LoggedIn;
    s.account = a.id;
    s.state = 3;
    s.loginTime = now;
    a.lastSeen = now;
    a.lastAddress = s.peerAddress;
    a.lastInfo = s.clientInfo;
    saveAccount(a);

    if (a.level > 0) send(s, "#SysopR:" + std::to_string(a.level));
    reply(s, 0);
    if (m_options.rated) {
        const RatedLimits& r = *m_options.rated;
        send(s, "#Rated:" + std::to_string(r[0]) + ":" + std::to_string(r[1]) + ":" + std::to_string(r[2]) +
                    ":" + std::to_string(r[3]));
    }
    if (!m_options.pub.empty()) send(s, "#Pub:" + m_options.pub);
    // Naming the local machine keeps the banner client from fetching anything elsewhere.
    if (!m_options.servPub.empty()) send(s, "#ServPub:" + m_options.servPub);
    if (m_store.mailCount(a.id) > 0) reply(s, 10);
    if (!a.userMessage.empty()) send(s, "#Display:" + a.userMessage);
    if (m_options.pushUnfinished) sendUnfinishedList(s, a);

    const std::string arrival =
        "#Add:" + a.name + ":" + ratingPair(a.rating, a.experience) + ":" + flagsOf(a);
    for (auto& [id, t] : m_sessions) {
        if (t.id == s.id || t.phase != Phase::LoggedIn || !t.presence || !canSee(t, s)) continue;
        send(t, arrival);
        if (a.invisible) send(t, "#Invisible:" + a.name);
    }
}

void GameServer::onId(Session& s, std::string_view fields) {
    if (s.phase == Phase::LoggedIn) return reply(s, 5432);
    if (s.phase == Phase::Fresh) s.phase = Phase::Wizard;
    std::string_view rest = fields;
    const std::string login = withoutStar(takeField(rest));
    const std::string number = TrimBlanks(rest);
    Account* a = accountByName(login);
    if (!a) return reply(s, 1040);
    // A login waiting for its number identifies its own account, no other.
    const bool ownAccount = s.phase != Phase::AwaitingId || a->id == s.account;
    if (s.idFailures >= MaxIdGuesses || !ownAccount || a->idNumber.empty() || number != a->idNumber) {
        ++s.idFailures;
        return reply(s, 1050);
    }
    a->identified = true;
    saveAccount(*a);
    // A login waiting for its number sends "@New:" again once it is accepted.
    if (s.phase == Phase::AwaitingId) s.phase = Phase::Fresh;
    reply(s, 1060);
}

void GameServer::onSetup(Session& s, std::string_view fields) {
    if (s.phase != Phase::Fresh) return reply(s, 5432);
    s.phase = Phase::Wizard;
    if (!m_options.signup) return reply(s, 2001);
    std::string_view rest = fields;
    const std::string name(takeField(rest));
    const std::string password(takeField(rest));
    const std::string email(rest);
    if (!validName(name) || !validPassword(password) || accountByName(name) || !plausibleEmail(email))
        return reply(s, 8);
    if (emailTaken(email)) return reply(s, 1070);
    offLoop<std::optional<std::string>>(
        s, [password, cost = m_options.hashCost] { return hashPassword(password, cost); },
        [this, name, email](Session& wizard, std::optional<std::string> hash) {
            if (hash)
                accountMade(wizard, name, *hash, email);
            else
                reply(wizard, 8);
        });
}

void GameServer::accountMade(Session& s, const std::string& name, const std::string& hash,
                             const std::string& email) {
    // Another connection may have taken the name or the address while the password was hashed.
    if (emailTaken(email)) return reply(s, 1070);
    Account made;
    if (addAccount(name, hash, made)) return reply(s, 8);
    Account& a = m_accounts.at(made.id);
    a.email = email;
    if (m_options.identification == IdentificationMode::Mailed) {
        a.identified = false;
        a.idNumber = m_options.fixedIdNumber.empty() ? randomToken(8) : m_options.fixedIdNumber;
        m_lastIdNumber = a.idNumber;
        m_lastIdAccount = a.name;
    }
    saveAccount(a);
    reply(s, a.identified ? 1100 : 1020);
}

bool GameServer::emailTaken(const std::string& email) const {
    return std::any_of(m_accounts.begin(), m_accounts.end(), [&](const auto& entry) {
        return !entry.second.email.empty() && nameKey(entry.second.email) == nameKey(email);
    });
}

void GameServer::onLeave(Session& s, std::string_view) {
    logout(s);
    m_transport.close(s.id);
}

} // namespace localserver
