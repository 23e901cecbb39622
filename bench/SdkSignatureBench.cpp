// Building and signing one SDK passport sign-in request, next to computing the same digests
// directly with OpenSSL.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "bench/support/PairInTurns.h"
#include "platform/net/FormRequest.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/signin/PerchmartRequest.h"

namespace {

constexpr const char* kPassport = "passport_user01";
constexpr const char* kPassword = "secret123";
constexpr const char* kUuid = "3A7F0C2E-61B4-4F7D-9E25-0B8C1D4A6F33";

// The request as the SDK's passport sign-in builds it: the envelope, the passport's fields and
// their signature.
void signInOurs(benchmark::State& state) {
    const std::string url = "https://sdkpassport.vorndal.example/passport/generalLogin.do";
    const std::optional<std::string> passport = kPassport;
    for (auto _ : state) {
        const auto request = PerchmartRequest::passportSignInRequest(url, passport, kPassword, kUuid);
        benchmark::DoNotOptimize(request->encodedFields());
    }
}

// The same two digests with OpenSSL alone. The request carries "pwd", the password's MD5, and signs
// over it, so no sign-in request can be made from a passport and a password without both digests:
// MD5 of the password as upper-case hex, then MD5 of the joined text (with that hex in it) as
// upper-case hex. The algorithm is fetched once, as the platform's crypto module does, so both sides
// pay the same for OpenSSL itself.
void signInBaseline(benchmark::State& state) {
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (md5 == nullptr) {
        state.SkipWithError("no MD5");
        return;
    }
    const std::string account = CMQuollUtil::enCode(std::string(kPassport));
    const std::string head = "116" + CMQuollUtil::accessPassword() + "6" + account;
    const std::string tail = std::string(kUuid) + "36json" + CMQuollUtil::signingKey();
    const std::string_view password = kPassword;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    const auto hex = [&digest](unsigned int length, const char* digits) {
        std::string out(2 * length, '0');
        for (unsigned int i = 0; i < length; ++i) {
            out[2 * i] = digits[digest[i] >> 4];
            out[2 * i + 1] = digits[digest[i] & 0x0F];
        }
        return out;
    };
    for (auto _ : state) {
        unsigned int length = 0;
        if (EVP_Digest(password.data(), password.size(), digest.data(), &length, md5, nullptr) != 1) {
            state.SkipWithError("MD5 failed");
            break;
        }
        const std::string pwd = hex(length, "0123456789ABCDEF");
        std::string joined;
        joined.reserve(head.size() + pwd.size() + tail.size());
        joined.append(head).append(pwd).append(tail);
        if (EVP_Digest(joined.data(), joined.size(), digest.data(), &length, md5, nullptr) != 1) {
            state.SkipWithError("MD5 failed");
            break;
        }
        benchmark::DoNotOptimize(hex(length, "0123456789ABCDEF"));
    }
    EVP_MD_free(md5);
}

const bool registered = benchsupport::registerPairInTurns("SdkPassportSignIn", signInOurs, signInBaseline, {5, 300000},
                                                          [](benchmark::internal::Benchmark* b) {
                                                              b->Unit(benchmark::kMicrosecond);
                                                          });

}  // namespace
