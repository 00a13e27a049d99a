console.log("main module");
