#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/protocol/GameClient.h"
#include "core/IntrusivePtr.h"
#include "core/util/file/MemoryFile.h"

// Reads the lists at the head of a command's payload a slice of entries per
// step (GameClient::ContinueCommand), then finish (payload) reads what
// follows them and applies the command. A list has BeginRead, ReadMore and
// IsReading. The result: false once a list or the finish failed (the
// command is then dropped, its failure logged by the reader), true while
// the reading goes on or when it is done.
template <class List>
bool ReadListsInSlices(GameClient& client, IntrusivePtr<MemoryFile> payload, std::vector<IntrusivePtr<List>> lists,
                       std::function<bool(BaseFile& payload)> finish)
{
    struct Reading {
        IntrusivePtr<MemoryFile> payload;
        std::vector<IntrusivePtr<List>> lists;
        std::function<bool(BaseFile&)> finish;
        size_t at = 0;
        bool begun = false;
        bool ok = true;
    };
    auto reading = std::make_shared<Reading>();
    reading->payload = std::move(payload);
    reading->lists = std::move(lists);
    reading->finish = std::move(finish);
    client.ContinueCommand([reading] {
        Reading& read = *reading;
        int64_t budget = GameClient::kEntriesPerSlice;
        while (read.ok && read.at < read.lists.size() && budget > 0) {
            List& list = *read.lists[read.at];
            if (!read.begun)
                read.ok = read.begun = list.BeginRead(*read.payload);
            read.ok = read.ok && list.ReadMore(*read.payload, budget);
            if (read.ok && !list.IsReading()) {
                ++read.at;
                read.begun = false;
            }
        }
        if (read.ok && read.at < read.lists.size())
            return false;
        read.ok = read.ok && read.finish(*read.payload);
        return true;
    });
    return reading->ok;
}
