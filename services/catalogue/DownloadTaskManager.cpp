/*
 * Keeps download task records in one SQL table, reached through CoreDataManager, and turns them
 * back into tasks. Each public call builds its values on the caller's thread (the enciphered URL,
 * Documents-relative paths, a DownloadItemEntity) and hands only those values to the serial queue.
 * On the queue, queryEntities reads rows and executeOnStore runs one statement. Writes are queued
 * and return at once, while reads go through sync and block until the queue reaches them. Rows map
 * to entities by column position, so kSelect's column order, parametersOf's order and entityOf's
 * indexes must stay in step.
 */
#include "services/catalogue/DownloadTaskManager.h"

#include <array>
#include <future>
#include <utility>

#include "common/session/DesEncrypt.h"
#include "platform/core/Date.h"
#include "platform/net/Url.h"
#include "services/catalogue/AppBriefInfo.h"
#include "services/catalogue/CoreDataManager.h"
#include "services/catalogue/IpaFolder.h"

namespace {

// This column order fixes the indexes entityOf reads: 0 is itemId, 4 the enciphered URL, 14 the
// state and 15 the total size.
constexpr const char* kSelect =
    "SELECT itemId, itemBundleIdentifier, itemName, itemIconUrl, itemDownloadUrl, itemVersionName, itemVersionCode, "
    "itemFlowFlag, itemSaleStatus, itemMd5String, itemDesc, itemDownloadCreateDate, itemDownloadDestPath, "
    "itemDownloadTempPath, itemDownloadState, itemTotalSize FROM DownloadItemEntity";
// OR IGNORE drops a row the table refuses instead of failing the statement, and nothing is
// reported either way.
constexpr const char* kInsert =
    "INSERT OR IGNORE INTO DownloadItemEntity (itemId, itemBundleIdentifier, itemName, itemIconUrl, itemDownloadUrl, "
    "itemVersionName, itemVersionCode, itemFlowFlag, itemSaleStatus, itemMd5String, itemDesc, itemDownloadCreateDate, "
    "itemDownloadDestPath, itemDownloadTempPath, itemDownloadState, itemTotalSize) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)";
// The same parameter numbers as the insertion; the URL only finds the record, the date stays.
constexpr const char* kUpdate =
    "UPDATE DownloadItemEntity SET itemId = ?1, itemBundleIdentifier = ?2, itemName = ?3, itemIconUrl = ?4, "
    "itemVersionName = ?6, itemVersionCode = ?7, itemFlowFlag = ?8, itemSaleStatus = ?9, itemMd5String = ?10, "
    "itemDesc = ?11, itemDownloadDestPath = ?13, itemDownloadTempPath = ?14, itemDownloadState = ?15, "
    "itemTotalSize = ?16 WHERE itemDownloadUrl = ?5";

// A missing value binds as SQL NULL, so a field the catalogue never gave reads back as nothing
// rather than as text or a number.
storage::SqlValue sql(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

storage::SqlValue sql(const std::optional<std::int64_t>& number) {
    if (!number) return nullptr;
    return *number;
}

storage::SqlValue sql(const std::optional<double>& number) {
    if (!number) return nullptr;
    return *number;
}

// Element k binds parameter ?k+1 of both kInsert and kUpdate. State and total size are never NULL:
// the entity holds them as plain numbers, and the state is widened to a 64-bit integer.
std::array<storage::SqlValue, 16> parametersOf(const DownloadItemEntity& e) {
    return {sql(e.itemId),
            sql(e.itemBundleIdentifier),
            sql(e.itemName),
            sql(e.itemIconUrl),
            sql(e.itemDownloadUrl),
            sql(e.itemVersionName),
            sql(e.itemVersionCode),
            sql(e.itemFlowFlag),
            sql(e.itemSaleStatus),
            sql(e.itemMd5String),
            sql(e.itemDesc),
            sql(e.itemDownloadCreateDate),
            sql(e.itemDownloadDestPath),
            sql(e.itemDownloadTempPath),
            std::int64_t{e.itemDownloadState},
            e.itemTotalSize};
}

std::optional<std::string> textAt(const storage::SqlRow& row, std::size_t column) {
    if (const auto* text = std::get_if<std::string>(&row[column])) return *text;
    return std::nullopt;
}

// A real value is truncated toward zero, so 3.9 reads as 3; any other type, NULL included, reads
// as nothing.
std::optional<std::int64_t> integerAt(const storage::SqlRow& row, std::size_t column) {
    if (const auto* number = std::get_if<std::int64_t>(&row[column])) return *number;
    if (const auto* real = std::get_if<double>(&row[column])) return static_cast<std::int64_t>(*real);
    return std::nullopt;
}

std::optional<double> realAt(const storage::SqlRow& row, std::size_t column) {
    if (const auto* real = std::get_if<double>(&row[column])) return *real;
    if (const auto* number = std::get_if<std::int64_t>(&row[column])) return static_cast<double>(*number);
    return std::nullopt;
}

DownloadItemEntity entityOf(const storage::SqlRow& row) {
    DownloadItemEntity e;
    e.itemId = textAt(row, 0);
    e.itemBundleIdentifier = textAt(row, 1);
    e.itemName = textAt(row, 2);
    e.itemIconUrl = textAt(row, 3);
    e.itemDownloadUrl = textAt(row, 4);
    e.itemVersionName = textAt(row, 5);
    e.itemVersionCode = integerAt(row, 6);
    e.itemFlowFlag = integerAt(row, 7);
    e.itemSaleStatus = integerAt(row, 8);
    e.itemMd5String = textAt(row, 9);
    e.itemDesc = textAt(row, 10);
    e.itemDownloadCreateDate = realAt(row, 11);
    e.itemDownloadDestPath = textAt(row, 12);
    e.itemDownloadTempPath = textAt(row, 13);
    // A NULL state reads as 0 (not started) and a missing size as 0, matching the entity's
    // defaults.
    e.itemDownloadState = static_cast<std::int32_t>(integerAt(row, 14).value_or(0));
    e.itemTotalSize = realAt(row, 15).value_or(0);
    return e;
}

// Nothing when the cipher has no key: an empty text would make every URL the same record.
std::optional<std::string> encipheredUrl(const std::string& url) {
    std::string cipher = DesEncrypt::sharedDesEncrypt().DesEncryptString(url);
    if (cipher.empty()) return std::nullopt;
    return cipher;
}

// The package's own place (AppBriefInfo's local paths) for a record that names none.
std::optional<std::filesystem::path> storedPath(const std::optional<std::string>& stored, const DownloadAppInfo& app,
                                                bool temporary) {
    // An empty stored text counts as no path and takes the fallback below. A non-empty one must
    // pass IpaFolder::resolve, or the record gives no path at all.
    if (stored && !stored->empty()) return IpaFolder::resolve(*stored);
    // The fallback comes from the id, bundle identifier and version name, and the local path it
    // gives is passed through resolve too, so it keeps the same folder rule.
    AppBriefInfo brief;
    brief.itemId = app.itemId;
    brief.itemBundleIdentifier = app.itemBundleIdentifier;
    brief.itemVersionName = app.itemVersionName;
    const auto local = temporary ? brief.getLocalTempPath(true) : brief.getLocalPath(true);
    if (!local) return std::nullopt;
    return IpaFolder::resolve(*local);
}

// A missing database or an answer without rows gives an empty list, so a failed read looks like a
// store with no records. `where` is appended as it stands, so values belong in `parameters`.
std::vector<DownloadItemEntity> queryEntities(const std::string& where, std::span<const storage::SqlValue> parameters) {
    auto* db = CoreDataManager::sharedInstance().managedObjectContext();
    if (db == nullptr) return {};
    auto result = db->query(std::string(kSelect) + where, parameters);
    const auto* rows = std::get_if<std::vector<storage::SqlRow>>(&result);
    if (rows == nullptr) return {};
    std::vector<DownloadItemEntity> entities;
    entities.reserve(rows->size());
    for (const auto& row : *rows) entities.push_back(entityOf(row));
    return entities;
}

// The statement's result is not looked at: a failed write leaves the table as it was and reports
// nothing.
void executeOnStore(const char* statement, std::span<const storage::SqlValue> parameters) {
    if (auto* db = CoreDataManager::sharedInstance().managedObjectContext()) db->execute(statement, parameters);
}

}  // namespace

// Built on first use; C++ runs this first construction once even when several threads reach it.
DownloadTaskManager& DownloadTaskManager::sharedInstance() {
    static DownloadTaskManager manager;
    return manager;
}

// The store opens before this object is made, so that it outlives it when the process ends and the
// queue still finds it for the writes it finishes then.
DownloadTaskManager::DownloadTaskManager() : queue_(core::DispatchQueue::serial("download-task-store")) {
    CoreDataManager::sharedInstance().managedObjectContext();
}

// The packaged task is move-only, so the closure handed to the queue holds it through a shared
// pointer. get() blocks the caller until the queue has run every earlier item and then this one,
// and it rethrows anything `work` threw. Calling this from work already on this queue would wait
// on itself.
template <typename Work>
auto DownloadTaskManager::sync(Work work) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto answer = task.get_future();
    auto shared = std::make_shared<decltype(task)>(std::move(task));
    queue_->async([shared] { (*shared)(); });
    return answer.get();
}

// The URL is enciphered on the caller's thread; with no cipher the call answers nothing without
// touching the queue.
std::optional<DownloadItemEntity> DownloadTaskManager::queryEntityByUrl(const std::string& url) {
    const auto cipher = encipheredUrl(url);
    if (!cipher) return std::nullopt;
    return sync([cipher = *cipher]() -> std::optional<DownloadItemEntity> {
        const std::array<storage::SqlValue, 1> parameters = {cipher};
        auto found = queryEntities(" WHERE itemDownloadUrl = ? LIMIT 1", parameters);
        if (found.empty()) return std::nullopt;
        return std::move(found.front());
    });
}

bool DownloadTaskManager::isExistDownloadTask(const std::string& url) { return queryEntityByUrl(url).has_value(); }

std::vector<std::shared_ptr<DownloadItem>> DownloadTaskManager::getAllDownloadTask() {
    // Records are read on the queue, but the tasks are built back here on the caller's thread.
    // Equal dates fall back to the key column's order.
    const auto entities =
        sync([] { return queryEntities(" ORDER BY itemDownloadCreateDate ASC, key ASC", {}); });
    std::vector<std::shared_ptr<DownloadItem>> items;
    for (const auto& entity : entities) {
        if (auto item = transferToItem(entity)) items.push_back(std::move(item));
    }
    return items;
}

void DownloadTaskManager::insertDownloadTask(const DownloadItem& item) {
    DownloadItemEntity entity;
    transfer(item, entity);
    // A task whose URL cannot be enciphered is not stored at all.
    if (!entity.itemDownloadUrl) return;
    // The date is taken when the call is made, not when the queue runs it, so dates follow the
    // order of the calls.
    entity.itemDownloadCreateDate = core::Date::now().timeIntervalSince1970();
    queue_->async([entity = std::move(entity)] { executeOnStore(kInsert, parametersOf(entity)); });
}

void DownloadTaskManager::updateDownloadTask(const DownloadItem& item) {
    DownloadItemEntity entity;
    transfer(item, entity);
    if (!entity.itemDownloadUrl) return;
    queue_->async([entity = std::move(entity)] { executeOnStore(kUpdate, parametersOf(entity)); });
}

void DownloadTaskManager::deleteDownloadTask(const std::string& url) {
    const auto cipher = encipheredUrl(url);
    if (!cipher) return;
    queue_->async([cipher = *cipher] {
        const std::array<storage::SqlValue, 1> parameters = {cipher};
        executeOnStore("DELETE FROM DownloadItemEntity WHERE itemDownloadUrl = ?", parameters);
    });
}

// A path that relativePath refuses is stored as NULL, and transferToItem then falls back to the
// package's own place.
void DownloadTaskManager::transfer(const DownloadItem& item, DownloadItemEntity& entity) {
    entity.itemDownloadUrl = encipheredUrl(item.url());
    entity.itemDownloadDestPath = IpaFolder::relativePath(item.destinationPath());
    entity.itemDownloadTempPath = IpaFolder::relativePath(item.temporaryPath());
    entity.itemDownloadState = item.downloadState();
    entity.itemTotalSize = item.totalSize();
    // Assigning through the base copies only the catalogue fields and leaves the URL, paths, state
    // and size set above untouched.
    static_cast<DownloadAppInfo&>(entity) = item.appInfo();
}

std::shared_ptr<DownloadItem> DownloadTaskManager::transferToItem(const DownloadItemEntity& entity) {
    if (!entity.itemDownloadUrl) return nullptr;
    const std::string url = DesEncrypt::sharedDesEncrypt().DesDecryptString(*entity.itemDownloadUrl);
    if (!net::Url::parse(url)) return nullptr;
    const DownloadAppInfo& app = entity;
    // A record changed behind the app's back must not direct writes or removals outside the folder.
    const auto temporary = storedPath(entity.itemDownloadTempPath, app, true);
    const auto destination = storedPath(entity.itemDownloadDestPath, app, false);
    if (!temporary || !destination) return nullptr;

    auto item = DownloadItem::create(url, *destination, *temporary);
    // The store is set before the fields below, so a state set further down that differs from the
    // task's starting 0 goes back to this store.
    item->setStore(sharedInstance());
    item->setAppInfo(app);
    item->setTotalSize(entity.itemTotalSize);
    // A file that must match the catalogue's digest counts only once it was found to match, which the
    // stored state says; the process may have ended while it was checked.
    const bool needsCheck = entity.itemMd5String && !entity.itemMd5String->empty();
    // Example: the record names a digest, its stored state is 2 and the finished file holds
    // 5,000,000 bytes. isFinished is then false, so the size comes from the partial file and the
    // state stays 2. With no digest, the same file makes the task finished at 5,000,000 bytes.
    const std::int64_t finished = fileSizeAtPath(*destination);
    const bool isFinished = finished >= 1 && (!needsCheck || entity.itemDownloadState == kDownloadFinished);
    item->setCurrentSize(static_cast<double>(isFinished ? finished : fileSizeAtPath(*temporary)));
    item->setDownloadState(isFinished ? kDownloadFinished : entity.itemDownloadState);
    // A total of 0 gives 0 instead of dividing by zero; a total of 8,000,000 with 2,000,000 bytes
    // present gives 0.25.
    item->setDownloadPercent(entity.itemTotalSize > 0 ? item->currentSize() / entity.itemTotalSize : 0);
    if (entity.itemDownloadCreateDate) {
        item->setDownloadCreateDate(core::Date::dateWithTimeIntervalSince1970(*entity.itemDownloadCreateDate));
    }
    item->setAllowResume(true);
    return item;
}

std::int64_t DownloadTaskManager::fileSizeAtPath(const std::filesystem::path& path) {
    return DownloadItem::fileSizeAtPath(path);
}
