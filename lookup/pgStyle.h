#pragma once

/// Style of a word-search lookup: a plain pick list, or with the search panel shown.
/// One declaration for every lookup dialog, so their headers can be included together.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };
