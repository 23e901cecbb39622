// Costs of the foundation's building blocks next to the same work done directly with OpenSSL or
// with a plain file write.
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "bench/support/PairInTurns.h"
#include "bench/support/TemporaryFolder.h"
#include "platform/core/Bytes.h"
#include "platform/core/KeyedArchive.h"
#include "platform/crypto/Des.h"
#include "platform/crypto/Md5.h"

namespace {

// Built once on first call, so the pattern is never part of a timed loop. Each byte is the low 8
// bits of i * 31 + 7; for example, i = 9 gives 286, which is stored as 30.
const core::Bytes& kibibyte() {
    static const core::Bytes data = [] {
        core::Bytes bytes(1024);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        return bytes;
    }();
    return data;
}

const core::Bytes kDesKey{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const core::Bytes kDesIv = core::bytesOf("12345678");

// The baseline's own OpenSSL set-up, done once outside the timed loops as a direct user would.
struct DirectOpenSsl {
    // Members are initialised in declaration order, so the providers and algorithms are fetched
    // from a context that already exists. If a fetch finds nothing it leaves null, and the
    // baseline's call then fails and skips.
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* defaultProvider = OSSL_PROVIDER_load(context, "default");
    OSSL_PROVIDER* legacyProvider = OSSL_PROVIDER_load(context, "legacy");
    EVP_MD* md5 = EVP_MD_fetch(context, "MD5", nullptr);
    EVP_CIPHER* desCbc = EVP_CIPHER_fetch(context, "DES-CBC", nullptr);

    // Frees in reverse order of creation: the fetched algorithms first, then the providers, then
    // the context.
    ~DirectOpenSsl() {
        EVP_MD_free(md5);
        EVP_CIPHER_free(desCbc);
        OSSL_PROVIDER_unload(legacyProvider);
        OSSL_PROVIDER_unload(defaultProvider);
        OSSL_LIB_CTX_free(context);
    }
};

// Made on its first call, which comes before a baseline's loop starts.
DirectOpenSsl& direct() {
    static DirectOpenSsl openSsl;
    return openSsl;
}

void md5Ours(benchmark::State& state) {
    const core::Bytes& data = kibibyte();
    for (auto _ : state) {
        auto digest = crypto::Md5::digest(data);
        benchmark::DoNotOptimize(digest);
    }
    // Feeds throughput. For example, 100,000 iterations of 1,024 bytes report 102,400,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void md5Baseline(benchmark::State& state) {
    const core::Bytes& data = kibibyte();
    const EVP_MD* md5 = direct().md5;
    // Sized for the largest digest OpenSSL can produce, and reused by every iteration.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    for (auto _ : state) {
        unsigned int length = 0;
        if (EVP_Digest(data.data(), data.size(), digest.data(), &length, md5, nullptr) != 1) {
            state.SkipWithError("MD5 failed");
            break;
        }
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void desOurs(benchmark::State& state) {
    const core::Bytes& data = kibibyte();
    for (auto _ : state) {
        auto encrypted = crypto::Des::encryptCbc(data, kDesKey, kDesIv);
        if (!encrypted) {
            state.SkipWithError("DES failed");
            break;
        }
        benchmark::DoNotOptimize(encrypted);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void desBaseline(benchmark::State& state) {
    const core::Bytes& data = kibibyte();
    const EVP_CIPHER* cipher = direct().desCbc;
    // Padding always adds up to one 8-byte block. Since 1,024 is a multiple of 8, a whole extra
    // block is written: 1,032 bytes.
    std::vector<unsigned char> out(data.size() + 8);
    for (auto _ : state) {
        // Each iteration makes and frees its own context, so cipher set-up is part of the timed
        // work.
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        int last = 0;
        // The chain stops at the first step that fails. The context is still freed below whether
        // or not the steps succeeded.
        const bool ok = context != nullptr &&
                        EVP_EncryptInit_ex2(context, cipher, kDesKey.data(), kDesIv.data(), nullptr) == 1 &&
                        EVP_EncryptUpdate(context, out.data(), &written, data.data(), static_cast<int>(data.size())) == 1 &&
                        EVP_EncryptFinal_ex(context, out.data() + written, &last) == 1;
        EVP_CIPHER_CTX_free(context);
        if (!ok) {
            state.SkipWithError("DES failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the bytes written into out as observed, so the encryption
        // cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// Shared by both archive sides, so they store the same 100 pairs.
constexpr int kArchiveEntries = 100;

// The files go into a folder of this process's own, so that runs at the same time never share one.
const std::filesystem::path& benchFolder() {
    // Made once and reused by every turn. Both archive sides take an empty path to mean no folder
    // could be made.
    static const benchsupport::TemporaryFolder folder("vorndal-bench-foundation");
    return folder.path();
}

// 100 keyed texts written to a file with the app's archive format and read back.
void archiveOurs(benchmark::State& state) {
    if (benchFolder().empty()) return state.SkipWithError("no temporary folder");
    // Every iteration overwrites the same file.
    const auto file = benchFolder() / "archive.dat";
    for (auto _ : state) {
        // A fresh archiver each iteration, so entries never pile up across iterations.
        core::KeyedArchiver archiver("Bench");
        for (int i = 0; i < kArchiveEntries; ++i) archiver.encodeString("value-" + std::to_string(i), "key-" + std::to_string(i));
        if (!archiver.archiveToFile(file)) {
            state.SkipWithError("archive write failed");
            break;
        }
        // The name given here must match the one the archive was written with.
        const auto reader = core::KeyedUnarchiver::fromFile(file, "Bench");
        if (!reader) {
            state.SkipWithError("archive read failed");
            break;
        }
        for (int i = 0; i < kArchiveEntries; ++i) benchmark::DoNotOptimize(reader->decodeString("key-" + std::to_string(i)));
    }
}

// The same 100 pairs as "key=value" lines through a plain stream write and read.
void archiveBaseline(benchmark::State& state) {
    if (benchFolder().empty()) return state.SkipWithError("no temporary folder");
    const auto file = benchFolder() / "plain.txt";
    for (auto _ : state) {
        {
            // The inner scope closes the stream, so the lines are flushed to disk before they are
            // read back.
            std::ofstream out(file, std::ios::trunc);
            for (int i = 0; i < kArchiveEntries; ++i) out << "key-" << i << "=value-" << i << '\n';
        }
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) benchmark::DoNotOptimize(line);
    }
}

// Both sides of each pair get the same number of turns.
constexpr int kTurns = 3;

// The iteration counts differ per pair, so that each turn of the cheaper work still runs long
// enough to time.
const bool kArchive = benchsupport::registerPairInTurns("Archive100RoundTrip", archiveOurs, archiveBaseline, {kTurns, 100});
const bool kMd5 = benchsupport::registerPairInTurns("Md5_1KiB", md5Ours, md5Baseline, {kTurns, 100000});
const bool kDes = benchsupport::registerPairInTurns("DesCbc_1KiB", desOurs, desBaseline, {kTurns, 10000});

}  // namespace
