// Loaded before a web build's program under node: the heap may not grow past what it
// starts with, so the program meets a failed allocation once its first 16 MB are used.
WebAssembly.Memory.prototype.grow = function () { throw new RangeError("the heap may not grow"); };
