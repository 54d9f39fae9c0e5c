// Files the bundler copies into the build under a name with their content's hash, imported as
// their address.
declare module '*?url' {
  const url: string;
  export default url;
}
