// The painted textures, embedded as they were written by tvotexture_bake. They sit in the
// library's read-only data, so the system maps in only the pages of the woods a project uses.
#ifndef TVOTEXTURE_BAKED_FILE
#error "TVOTEXTURE_BAKED_FILE names the file written by tvotexture_bake"
#endif

__asm__(
    ".section .rodata.tvotexture_baked,\"a\",@progbits\n"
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
