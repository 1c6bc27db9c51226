#pragma once
// Placeholder so the folder builds; the band plan arrives with its own commit.
