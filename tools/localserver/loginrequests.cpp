// Connecting, logging in, identifying, creating accounts and leaving.

#include "tools/localserver/gameserver.h"

#include "foundation/core/strings.h"
#include "tools/localserver/password.h"
#include "tools/localserver/store.h"
#include "tools/localserver/wire.h"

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
    if (!verifyPassword(a->passwordHash, password)) return reply(s, 2);
    if (a->banned) return reply(s, 1020);
    if (sessionOf(a->id)) return reply(s, 3);
    s.loginField = login;
    s.clientInfo = core::cutTo(info, 100);
    s.localAddress = core::cutTo(localAddress, 40);
    s.account = a->id;
    if (!a->identified) {
        s.phase = Phase::AwaitingId;
        return reply(s, 1030);
    }
    completeLogin(s, *a);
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
    if (m_options.servPub) send(s, "#ServPub:127.0.0.1:5:127.0.0.1");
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
    if (a->idNumber.empty() || number != a->idNumber) return reply(s, 1050);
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
    for (const auto& [id, other] : m_accounts)
        if (!other.email.empty() && nameKey(other.email) == nameKey(email)) return reply(s, 1070);

    Account made;
    if (createAccount(name, password, made)) return reply(s, 8);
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

void GameServer::onLeave(Session& s, std::string_view) {
    logout(s);
    m_transport.close(s.id);
}

} // namespace localserver
