#pragma once
// Placeholder; the literal reference implementation lands here.
