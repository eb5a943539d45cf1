#pragma once

// The one shape of a failure that the user can cause: a value or the reason it could not be had.
//
// `Outcome<T>` is `tl::expected<T, Failure>`, the C++20 form of `std::expected`; once every
// compiler here takes C++23's <expected>, the alias below is the one line to change.

#include <tl/expected.hpp>

#include <string>
#include <utility>

namespace quillamy::files {

// Why something could not be done, in the user's words (Simplified Chinese, UTF-8), and the
// system's error number behind it when there is one.
struct Failure
{
    std::string reason;
    int error = 0;
};

template<typename T> using Outcome = tl::expected<T, Failure>;

[[nodiscard]] inline tl::unexpected<Failure> fail(std::string reason, int error = 0)
{
    return tl::unexpected<Failure>(Failure {std::move(reason), error});
}

} // namespace quillamy::files
