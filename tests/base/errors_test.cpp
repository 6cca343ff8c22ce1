/*
 * Tests the errors raised by casts and by wrapping partial functions. A cast succeeds only to the
 * value's own type, boxed or not, and cast_det writes a line before it raises. A semidet_to_det
 * failure names the description, the function type, the key and its functor, while an error raised
 * by the wrapped function passes through unchanged.
 */
#include <gtest/gtest.h>

#include "base/basecap.hpp"
#include "tests/support/support.hpp"

using lib::list;
using testing_support::captured_stdout;
using testing_support::raised_message;

namespace {

// A type with no fields that prints as N, so a key's printed text and its functor name can be told
// apart.
struct nullary {
  static constexpr std::string_view module = "test", type_name = "nullary", ctor = "nothing_here";
  auto fields() const { return std::tie(); }
  std::string to_string() const { return "N"; }
};

// The fixed opening of every semidet_to_det failure message.
const std::string semidet = "function expected to be deterministic failed and is only semideterministic: ";

}  // namespace

TEST(Cast, OnlyToTheValuesOwnType) {
  EXPECT_EQ(basecap::cast<int>(5), 5);
  EXPECT_FALSE(basecap::cast<std::string>(5));
  // Even an empty list fails the cast when its element type differs.
  EXPECT_FALSE((basecap::cast<list<std::string>>(list<int>{})));
  lib::univ box = lib::make_univ(list<int>{1});
  EXPECT_EQ(basecap::to_string(*basecap::cast<list<int>>(box)), "[1]");
  EXPECT_FALSE(basecap::cast<list<std::string>>(box));
  EXPECT_FALSE(basecap::cast<int>(box));
}

TEST(CastDet, WritesItsLineThenRaisesTheLookupError) {
  std::string message;
  // The captured output line and the raised message are checked separately, and the message gives
  // the functor of the actual value.
  std::string out = captured_stdout([&] { message = raised_message([] { basecap::cast_det<int>(std::string("abc"), "m"); }); });
  EXPECT_EQ(out, "Raising error: m\n");
  EXPECT_EQ(message, "m\n\tKey Type: type_desc:type_desc\n\tKey Functor: string\n\tValue Type: type_desc:type_desc");

  out = captured_stdout([&] {
    message = raised_message([] { basecap::cast_det<int>(lib::make_univ(list<std::string>{}), "boxed"); });
  });
  EXPECT_EQ(out, "Raising error: boxed\n");
  EXPECT_EQ(message,
            "boxed\n\tKey Type: type_desc:type_desc\n\tKey Functor: list/1\n\tValue Type: type_desc:type_desc");
  // A box that matches the type gives back its content.
  EXPECT_EQ(basecap::cast_det<int>(lib::make_univ(3), "unused"), 3);
}

TEST(PartialFunctions, TheErrorNamesTheFunctionTheKeyAndTheTypes) {
  lib::func<std::optional<std::string>(int)> none = [](int) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det(none, "lookup")(7); }),
            semidet + "lookup\nfunc:func(int) = string on\nKey: 7 of type int\n\tKey Type: int\n\tKey Functor: 7"
                      "\n\tValue Type: string");
  // Without a description the function's type stands twice.
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det(none)(7); }),
            semidet + "func(int) = string\nfunc:func(int) = string on\nKey: 7 of type int\n\tKey Type: int"
                      "\n\tKey Functor: 7\n\tValue Type: string");
  // With an empty description the newline follows the opening at once; only that first part is
  // compared.
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det(none, "")(7); }).substr(0, semidet.size() + 6),
            semidet + "\nfunc:");

  lib::func<std::optional<int>(char)> on_chars = [](char c) -> std::optional<int> {
    if (c == 'a') return 1;
    return std::nullopt;
  };
  EXPECT_EQ(basecap::semidet_to_det(on_chars, "chars")('a'), 1);
  // A space key prints bare after "Key:", while the functor line quotes it.
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det(on_chars, "d")(' '); }),
            semidet + "d\nfunc:func(character) = int on\nKey:   of type character\n\tKey Type: character"
                      "\n\tKey Functor: ' '\n\tValue Type: int");
}

TEST(PartialFunctions, KeysShowTheirFunctors) {
  lib::func<std::optional<int>(nullary)> f = [](nullary) -> std::optional<int> { return std::nullopt; };
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det(f, "d")(nullary{}); }),
            semidet + "d\nfunc:func(test:nullary) = int on\nKey: N of type test:nullary\n\tKey Type: test:nullary"
                      "\n\tKey Functor: nothing_here\n\tValue Type: int");
  lib::func<std::optional<int>(list<int>)> g = [](list<int>) -> std::optional<int> { return std::nullopt; };
  // The unprintable variant leaves out the function and key lines, and the functor is [] for an
  // empty list and [|]/2 for a non-empty one.
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det_unprintable(g, "acceptance")(list<int>{}); }),
            semidet + "acceptance\n\tKey Type: list:list(int)\n\tKey Functor: []\n\tValue Type: int");
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det_unprintable(g, "acceptance")(list<int>{1}); }),
            semidet + "acceptance\n\tKey Type: list:list(int)\n\tKey Functor: [|]/2\n\tValue Type: int");
}

TEST(PartialFunctions, AnErrorOfTheWrappedFunctionPassesThrough) {
  lib::func<std::optional<int>(int)> f = [](int) -> std::optional<int> { basecap::raise("own"); };
  // The wrapped function's own raise escapes before any semideterminism message is built.
  EXPECT_EQ(raised_message([&] { basecap::semidet_to_det(f, "d")(1); }), "own");
  EXPECT_EQ(basecap::det_to_semidet(lib::func<int(int)>([](int x) { return x + 1; }))(1), 2);
}

TEST(MessageErrors, CarryTheirTextUnchanged) {
  lib::univ thrown = testing_support::thrown_value([] { basecap::raise("line one\nline two"); });
  EXPECT_EQ(basecap::message_of(thrown), "line one\nline two");
  // A value that is not a message error gives no text.
  EXPECT_FALSE(basecap::message_of(lib::make_univ(3)));
}
