// Benchmarks are grouped by the unit they measure, one source file each; this file only
// keeps the executable valid while it has none.
