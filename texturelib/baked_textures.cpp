// The painted textures, embedded as they were written by tvotexture_bake: a table of resources
// in a read-only section of its own, which the program finds by name in the library file.
#ifndef TVOTEXTURE_BAKED_FILE
#error "TVOTEXTURE_BAKED_FILE names the file written by tvotexture_bake"
#endif

__asm__(
    ".section .tvotexture,\"a\",@progbits\n"
    ".balign 16\n"
    ".globl tvotexture_baked_begin\n"
    ".hidden tvotexture_baked_begin\n"
    "tvotexture_baked_begin:\n"
    ".incbin \"" TVOTEXTURE_BAKED_FILE
    "\"\n"
    ".globl tvotexture_baked_end\n"
    ".hidden tvotexture_baked_end\n"
    "tvotexture_baked_end:\n"
    ".previous\n");
