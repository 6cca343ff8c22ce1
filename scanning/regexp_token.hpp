// Regular-expression items as tokens: the item grammar reads an item list as its token
// sequence, knowing characters and groups by fixed kinds and the other items by their texts.
#pragma once

#include "model/scanner_generator.hpp"

namespace regexp_token {

using regexp_token = scanner_generator::atomic_regular_expression;

// The kinds of every `character` item and of every `character_group` item.
scanners::token_kind character();
scanners::token_kind character_group();

}  // namespace regexp_token
