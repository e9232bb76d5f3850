/*
 * Keeps the record of channels and notifications, and converts it to JSON and back. Calls that
 * edit the record change it in memory and then go through Changed, which persists at once or,
 * while a PersistBatch lives, leaves that to the end of the batch. Reading a document is all or
 * nothing for the three lists: one malformed entry rejects the whole state. Fire times are stored
 * as fixed-width text and checked against the calendar when read.
 */
#include "engine/platform/LocalNotifications.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace engine {

namespace {

bool IsLeapYear(std::int32_t year) {
    // Century years count only when 400 divides them: 2000 and 2024 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int32_t DaysInMonth(std::int32_t year, std::int32_t month) {
    static constexpr std::int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table directly, so it must already be known to lie in 1 to 12;
    // ParseIsoText tests that first.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The unsigned decimal field text[start, start + width), or -1.
std::int32_t DigitsAt(std::string_view text, std::size_t start, std::size_t width) {
    std::int32_t value = 0;
    // There is no bounds check here: the caller must have made sure that the text reaches start +
    // width.
    const char* first = text.data() + start;
    const char* last = first + width;
    // Every character is checked beforehand because from_chars would accept a leading minus and
    // stop quietly at the first non-digit, reading "1a" as 1.
    if (std::any_of(first, last, [](char c) { return c < '0' || c > '9'; }))
        return -1;
    std::from_chars(first, last, value);
    return value;
}

nlohmann::json ChannelToJson(const GameNotificationChannel& channel) {
    return {{"id", channel.id}, {"name", channel.name}, {"description", channel.description}};
}

// The keys and the text form of the fire time have to stay in step with NotificationFromJson,
// which reads them back.
nlohmann::json NotificationToJson(const GameNotification& notification) {
    return {{"id", notification.id},
            {"title", notification.title},
            {"body", notification.body},
            {"fireTime", ToIsoText(notification.fireTime)},
            {"smallIcon", notification.smallIcon},
            {"largeIcon", notification.largeIcon},
            {"channel", notification.channel}};
}

// The string member `name`, or nothing when it is missing or not a string.
std::optional<std::string> StringMember(const nlohmann::json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<GameNotificationChannel> ChannelFromJson(const nlohmann::json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    auto id = StringMember(entry, "id");
    auto name = StringMember(entry, "name");
    auto description = StringMember(entry, "description");
    // All three members must be present as strings, though they may be empty.
    if (!id || !name || !description)
        return std::nullopt;
    return GameNotificationChannel{*id, *name, *description};
}

std::optional<GameNotification> NotificationFromJson(const nlohmann::json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    auto id = entry.find("id");
    if (id == entry.end() || !id->is_number_integer())
        return std::nullopt;
    // Read as 64 bits so that an oversized id is seen and refused; cut to 32 bits, 4294967297
    // would pass as 1.
    const auto idValue = id->get<std::int64_t>();
    if (idValue < 0 || idValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    GameNotification notification;
    notification.id = static_cast<std::int32_t>(idValue);
    auto title = StringMember(entry, "title");
    auto body = StringMember(entry, "body");
    auto fireText = StringMember(entry, "fireTime");
    // A missing fire time and one that does not parse both end up empty here, so the single test
    // below covers them.
    auto fireTime = fireText ? ParseIsoText(*fireText) : std::nullopt;
    if (!title || !body || !fireTime)
        return std::nullopt;
    notification.title = *title;
    notification.body = *body;
    notification.fireTime = *fireTime;
    // Icons and channel are descriptive; an entry without them is still a notification.
    notification.smallIcon = StringMember(entry, "smallIcon").value_or("");
    notification.largeIcon = StringMember(entry, "largeIcon").value_or("");
    notification.channel = StringMember(entry, "channel").value_or("");
    return notification;
}

// Appends the parsed entries of one named list to `out` and stops at the first that `parse`
// refuses. Entries read before that stay in `out`; NotificationStateFromJson then drops the whole
// state.
template <class T, class Parse>
bool ReadList(const nlohmann::json& document, const char* name, Parse parse, std::vector<T>& out,
              std::string* error) {
    auto list = document.find(name);
    if (list == document.end())
        return true;  // an absent list is an empty one
    if (!list->is_array()) {
        if (error)
            *error = fmt::format("\"{}\" is not a list", name);
        return false;
    }
    for (std::size_t index = 0; index < list->size(); ++index) {
        std::optional<T> item = parse((*list)[index]);
        if (!item) {
            if (error)
                *error = fmt::format("entry {} of \"{}\" is malformed", index, name);
            return false;
        }
        out.push_back(std::move(*item));
    }
    return true;
}

void RemoveById(std::vector<GameNotification>& list, std::int32_t id) {
    // remove_if moves the kept notifications forward in their order and erase drops the rest; an
    // unknown id leaves the list as it was.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [id](const auto& notification) { return notification.id == id; }),
               list.end());
}

}  // namespace

std::string ToIsoText(const LocalDateTime& time) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", time.year, time.month, time.day,
                       time.hour, time.minute, time.second);
}

std::optional<LocalDateTime> ParseIsoText(std::string_view text) {
    // The length test has to come first: the separator tests and DigitsAt read at fixed positions
    // up to the 19th character.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    LocalDateTime time;
    time.year = DigitsAt(text, 0, 4);
    time.month = DigitsAt(text, 5, 2);
    time.day = DigitsAt(text, 8, 2);
    time.hour = DigitsAt(text, 11, 2);
    time.minute = DigitsAt(text, 14, 2);
    time.second = DigitsAt(text, 17, 2);
    // A field with a non-digit arrives as -1 and fails its lower bound. The month is tested before
    // DaysInMonth uses it as an index. "2024-02-29T10:00:00" passes, the same day in 2025 does
    // not, and neither does a second of 60.
    if (time.year < 0 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 ||
        time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59)
        return std::nullopt;
    return time;
}

nlohmann::json NotificationStateToJson(const NotificationState& state) {
    // The lists are created up front so that each key is written even when its list is empty.
    nlohmann::json document = {{"channels", nlohmann::json::array()},
                               {"pending", nlohmann::json::array()},
                               {"displayed", nlohmann::json::array()},
                               {"nextId", state.nextId}};
    for (const auto& channel : state.channels)
        document["channels"].push_back(ChannelToJson(channel));
    for (const auto& notification : state.pending)
        document["pending"].push_back(NotificationToJson(notification));
    for (const auto& notification : state.displayed)
        document["displayed"].push_back(NotificationToJson(notification));
    return document;
}

std::optional<NotificationState> NotificationStateFromJson(const nlohmann::json& document,
                                                           std::string* error) {
    if (!document.is_object()) {
        if (error)
            *error = "the root is not an object";
        return std::nullopt;
    }
    NotificationState state;
    // Reading stops at the first list that fails, so `error` describes the earliest problem in
    // this order.
    if (!ReadList(document, "channels", ChannelFromJson, state.channels, error) ||
        !ReadList(document, "pending", NotificationFromJson, state.pending, error) ||
        !ReadList(document, "displayed", NotificationFromJson, state.displayed, error))
        return std::nullopt;
    // Unlike the lists, a missing or out-of-range nextId is no error: the default of 1 stays, and
    // Schedule raises it above the ids on record.
    auto nextId = document.find("nextId");
    if (nextId != document.end() && nextId->is_number_integer()) {
        const auto value = nextId->get<std::int64_t>();
        if (value > 0 && value <= std::numeric_limits<std::int32_t>::max())
            state.nextId = static_cast<std::int32_t>(value);
    }
    return state;
}

void NotificationService::Changed() {
    // Inside a batch the change is only noted; the PersistBatch that brings the depth back to 0
    // does the persisting.
    if (batchDepth_ > 0)
        changedInBatch_ = true;
    else
        Persist();
}

void NotificationService::RegisterChannels(const std::vector<GameNotificationChannel>& channels) {
    for (const auto& channel : channels) {
        // A known channel is overwritten in place and keeps its position. If the argument itself
        // repeats an id, the later entry wins.
        auto same = std::find_if(state_.channels.begin(), state_.channels.end(),
                                 [&](const auto& known) { return known.id == channel.id; });
        if (same != state_.channels.end())
            *same = channel;
        else
            state_.channels.push_back(channel);
    }
    Changed();
}

// An id already set on the argument is overwritten. With nextId 5, a displayed id 9 and an opening
// id 12, the new notification gets 13 and nextId becomes 14.
std::int32_t NotificationService::Schedule(GameNotification notification) {
    // Above every id on record and above the one that opened the app, so cancelling the
    // opening notification can never hit a newer one that happens to share its id.
    std::int64_t id = state_.nextId;
    for (const auto* list : {&state_.pending, &state_.displayed}) {
        // Added in 64 bits, since one more than the largest 32-bit id would overflow; the range
        // test further down then sees the true value.
        for (const auto& known : *list)
            id = std::max<std::int64_t>(id, static_cast<std::int64_t>(known.id) + 1);
    }
    if (openedFromId_)
        id = std::max<std::int64_t>(id, static_cast<std::int64_t>(*openedFromId_) + 1);
    if (id > std::numeric_limits<std::int32_t>::max())
        id = 1;  // wrapped after two billion notifications: start again low
    notification.id = static_cast<std::int32_t>(id);
    // Keeps nextId between 1 and the 32-bit maximum, the range that NotificationStateFromJson
    // accepts.
    state_.nextId =
        notification.id == std::numeric_limits<std::int32_t>::max() ? 1 : notification.id + 1;
    state_.pending.push_back(std::move(notification));
    Changed();
    // Taken from the local value, because `notification` has been moved from by now.
    return static_cast<std::int32_t>(id);
}

void NotificationService::CancelAllScheduled() {
    // nextId is left alone, so numbering goes on from where it was.
    state_.pending.clear();
    Changed();
}

void NotificationService::CancelAllDisplayed() {
    state_.displayed.clear();
    Changed();
}

void NotificationService::CancelScheduled(std::int32_t id) {
    // An id that is not pending removes nothing, but Changed still runs.
    RemoveById(state_.pending, id);
    Changed();
}

void NotificationService::CancelDisplayed(std::int32_t id) {
    RemoveById(state_.displayed, id);
    Changed();
}

void NotificationService::DeliverDue(const LocalDateTime& now) {
    const std::int64_t nowMs = NaiveMilliseconds(now);
    // Gathers the due notifications at the back, with both groups keeping their order. A fire time
    // equal to `now` is due: with 09:00, 12:00 and 10:00 pending at 10:00, 12:00 stays and 09:00
    // and 10:00 move over in that order.
    auto due = std::stable_partition(state_.pending.begin(), state_.pending.end(),
                                     [nowMs](const auto& notification) {
                                         return NaiveMilliseconds(notification.fireTime) > nowMs;
                                     });
    // Nothing is due, so the record is unchanged and frequent calls cause no writes.
    if (due == state_.pending.end())
        return;
    state_.displayed.insert(state_.displayed.end(), std::make_move_iterator(due),
                            std::make_move_iterator(state_.pending.end()));
    // Only moved-from shells remain in this range, so it must be erased after the insert and
    // before Changed persists the record.
    state_.pending.erase(due, state_.pending.end());
    Changed();
}

std::optional<NotificationIntent> NotificationService::GetLastNotificationIntent() const {
    if (!openedFromId_)
        return std::nullopt;
    // The id is reported even when the notification is no longer on record; the caller then gets
    // an intent without one.
    NotificationIntent intent{*openedFromId_, std::nullopt};
    // Displayed notifications are searched first, so they win should both lists hold the id.
    for (const auto* list : {&state_.displayed, &state_.pending}) {
        for (const auto& known : *list) {
            if (known.id == *openedFromId_) {
                intent.notification = known;
                return intent;
            }
        }
    }
    return intent;
}

}  // namespace engine
