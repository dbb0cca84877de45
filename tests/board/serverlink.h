#pragma once

#include "net/dispatcher.h"
#include "net/gamelink.h"

#include <string>
#include <vector>

// The game connection as the client's sends see it: what was written, and a server that answers a
// purge at once.
class ServerLink : public net::GameLink {
public:
    void write(const std::string& text) override {
        writes.push_back(text);
        if (text.rfind("@Purge:", 0) == 0) PurgeReplied = true;
    }
    void close() override {}
    void pauseReading(bool) override {}
    void drop() override {}
    std::vector<std::string> writes;
};
